# Shared by the host tests of the frei0r plug-ins (sourced, not run).

# start_work FREI0R_DIR REFERENCE_TOOL: strict mode, absolute paths in frei0r_dir and
# reference, the test scripts' folder in here, the plug-ins on FREI0R_PATH, and a scratch folder $work (removed on exit) as the
# current folder.
start_work() {
  set -euo pipefail
  here=$(cd "$(dirname "$0")" && pwd)
  frei0r_dir=$(realpath "$1") reference=$(realpath "$2")
  export FREI0R_PATH=$frei0r_dir
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# melt_pictures WIDTH HEIGHT: an MLT profile of that size ("profile"), two 8-bit pictures
# (a.png, b.png) and their pixels (a.rgba, b.rgba: what melt decodes from them too), so that a
# host's render and the plug-in's own frames start from the same pixels.
melt_pictures() {
  local width=$1 height=$2 picture
  # melt 7.12 crashes on a profile without a description.
  printf '%s\n' "description=test ${width}x$height" "width=$width" "height=$height" \
    frame_rate_num=25 frame_rate_den=1 progressive=1 sample_aspect_num=1 sample_aspect_den=1 \
    "display_aspect_num=$width" "display_aspect_den=$height" colorspace=601 > profile
  convert -size "${width}x$height" gradient:red-blue -fill yellow -draw "circle 100,100 140,140" -depth 8 a.png
  convert -size "${width}x$height" gradient:green-white -fill black -draw "rectangle 30,40 200,90" -depth 8 b.png
  convert a.png -depth 8 rgba:a.rgba
  convert b.png -depth 8 rgba:b.rgba
}

# retry OUTPUT COMMAND...: runs the command (at most 60 s) until it succeeds and OUTPUT is not
# empty, three times at the most. melt 7.12 now and then, on a busy machine, ends at once
# without a frame or never starts rendering (its main loop and its consumer thread race at
# start-up); kdenlive_render runs melt.
retry() {
  local output=$1 attempt status
  shift
  for attempt in 1 2 3; do
    rm -f "$output"
    status=0
    timeout 60 "$@" || status=$?
    [ $status -eq 0 ] && [ -s "$output" ] && return 0
    echo "     (attempt $attempt: status $status, $(stat -c %s "$output" 2>/dev/null || echo no) output)"
  done
  return 1
}

# same_frames OUT REF FRAME_BYTES: true when the two raw files are equal; otherwise says which
# frame differs first.
same_frames() {
  cmp -s "$1" "$2" && return 0
  local at
  at=$(cmp "$1" "$2" 2>&1 | grep -o 'byte [0-9]*' | grep -o '[0-9]*' || true)
  echo "     $1: $(stat -c %s "$1") bytes, $2: $(stat -c %s "$2") bytes; first difference in frame $(( (${at:-1} - 1) / $3 ))"
  return 1
}

# project_head ASPECT_NUM ASPECT_DEN: the opening of a Kdenlive project in $work, as Kdenlive
# saves it: the profile ($width x $height at 25 fps, display aspect ASPECT_NUM:ASPECT_DEN), the
# two pictures a.png and b.png as producers of $frames frames, and the bin that holds them.
project_head() {
  cat <<HEAD
<?xml version='1.0' encoding='utf-8'?>
<mlt LC_NUMERIC="C" producer="main_bin" version="7.12.0" root="$work">
 <profile description="${width}x$height 25 fps" width="$width" height="$height" progressive="1" sample_aspect_num="1" sample_aspect_den="1" display_aspect_num="$1" display_aspect_den="$2" frame_rate_num="25" frame_rate_den="1" colorspace="601"/>
HEAD
  local id picture
  for id in 0 1; do
    picture=$([ "$id" -eq 0 ] && echo a || echo b)
    cat <<PRODUCER
 <producer id="producer$id" in="0" out="$((frames - 1))">
  <property name="resource">$picture.png</property>
  <property name="length">$frames</property>
  <property name="mlt_service">qimage</property>
  <property name="kdenlive:id">$((id + 2))</property>
 </producer>
PRODUCER
  done
  cat <<HEAD
 <playlist id="main_bin">
  <property name="kdenlive:docproperties.version">1.04</property>
  <property name="kdenlive:docproperties.zoom">3</property>
  <property name="xml_retain">1</property>
  <entry producer="producer0" in="0" out="$((frames - 1))"/>
  <entry producer="producer1" in="0" out="$((frames - 1))"/>
 </playlist>
HEAD
}

# Kdenlive on the X display the test runs on (xvfb-run).
# wait_for_display: returns once the X display answers, within 30 s; fails saying so otherwise
# (on a busy machine the virtual display may not take connections yet when the test starts).
wait_for_display() {
  local second
  for second in $(seq 30); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && return 0
    sleep 1
  done
  echo "FAIL the X display ${DISPLAY:-(none)} did not answer within 30 s" >&2
  return 1
}
# kdenlive_home XML_DIR: a fresh home, data, configuration and cache folder in $work, with the
# generated composition descriptions in the data folder, once the display answers; on exit the
# Kdenlive started as $kdenlive_pid is stopped before $work is removed.
kdenlive_home() {
  export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
  mkdir -p "$XDG_DATA_HOME/kdenlive/transitions"
  cp "$1"/*.xml "$XDG_DATA_HOME/kdenlive/transitions/"
  trap 'stop_kdenlive; rm -rf "$work"' EXIT
  wait_for_display
}
# stop_kdenlive: ends the Kdenlive started as $kdenlive_pid, and its children, if it runs.
kdenlive_pid=""
stop_kdenlive() {
  [ -n "$kdenlive_pid" ] || return 0
  local child
  for child in $(pgrep -P "$kdenlive_pid" || true); do kill "$child" 2>/dev/null || true; done
  kill "$kdenlive_pid" 2>/dev/null || true
  wait "$kdenlive_pid" 2>/dev/null || true
  kdenlive_pid=""
}
# visible TITLE_PATTERN: the id of a visible window whose title matches, or nothing.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# click_from_corner WINDOW DX DY: clicks DX, DY left of and above the window's bottom-right corner.
click_from_corner() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH - $2)) $((Y + HEIGHT - $3)) click 1
}
# wait_for_kdenlive TITLE_PATTERN: answers a first start's questions (reset the configuration:
# "Continue"; the welcome dialog: "OK") and prints the id of the main window whose title
# matches, within 3 minutes; fails otherwise, and at once when Kdenlive ($kdenlive_pid) ends.
wait_for_kdenlive() {
  local second w
  for second in $(seq 180); do
    kill -0 "$kdenlive_pid" 2>/dev/null || return 1
    if w=$(visible "^Question"); [ -n "$w" ]; then sleep 1; click_from_corner "$w" 50 20
    elif w=$(visible "^Welcome to Kdenlive"); [ -n "$w" ]; then sleep 1; click_from_corner "$w" 138 24
    elif w=$(visible "$1"); [ -n "$w" ]; then echo "$w"; return 0
    fi
    sleep 1
  done
  return 1
}
# open_kdenlive TITLE_PATTERN [FILE]: starts Kdenlive (on FILE) as $kdenlive_pid, its output
# added to $work/kdenlive.log, and sets $main to the id of its main window whose title matches.
# A Kdenlive that ends before its window shows (on a busy machine Qt now and then cannot reach
# the fresh display) or whose window does not show is started again, three times at the most;
# fails after that, $main empty.
open_kdenlive() {
  local pattern=$1 attempt
  shift
  for attempt in 1 2 3; do
    dbus-run-session -- kdenlive "$@" >>"$work/kdenlive.log" 2>&1 &
    kdenlive_pid=$!
    main=$(wait_for_kdenlive "$pattern") && return 0
    stop_kdenlive
    echo "     (attempt $attempt: no Kdenlive window)"
  done
  main=""
  return 1
}
