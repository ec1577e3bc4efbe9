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

# Kdenlive on the X display the test runs on (xvfb-run).
# visible TITLE_PATTERN: the id of a visible window whose title matches, or nothing.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# click_from_corner WINDOW DX DY: clicks DX, DY left of and above the window's bottom-right corner.
click_from_corner() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH - $2)) $((Y + HEIGHT - $3)) click 1
}
# wait_for_kdenlive TITLE_PATTERN: answers a first start's questions (reset the configuration:
# "Continue"; the welcome dialog: "OK") and prints the id of the main window whose title
# matches, within 3 minutes; fails otherwise.
wait_for_kdenlive() {
  local second w
  for second in $(seq 180); do
    if w=$(visible "^Question"); [ -n "$w" ]; then sleep 1; click_from_corner "$w" 50 20
    elif w=$(visible "^Welcome to Kdenlive"); [ -n "$w" ]; then sleep 1; click_from_corner "$w" 138 24
    elif w=$(visible "$1"); [ -n "$w" ]; then echo "$w"; return 0
    fi
    sleep 1
  done
  return 1
}
