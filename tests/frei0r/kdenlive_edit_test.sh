#!/bin/bash
# A Cuboids composition edited in Kdenlive as a user edits it keeps its ramp over the
# composition's length. Kdenlive (on the X display this runs on) opens a project whose
# composition of 100 frames was saved by an earlier description (progress in absolute times);
# a control of the composition is changed and the project saved; the composition is trimmed to
# 25 frames with "Resize Item End" and saved; Kdenlive is closed, the project reopened, the
# composition stretched to 40 frames and saved again. After the trim and after the stretch
# melt renders the saved project: the first frame is picture A, the composition's last frame
# picture B, and every frame equals the plug-in's own frame at k / (n - 1) with the values
# Kdenlive saved.
# Usage: xvfb-run -a -s "-screen 0 1600x1000x24" kdenlive_edit_test.sh XML_DIR FREI0R_DIR REFERENCE_TOOL [KEEP_DIR]
source "$(dirname "$0")/common.sh"
xml_dir=$(realpath "$1")
keep=${4:+$(realpath "$4")}
start_work "$2" "$3"
width=320 height=240 frames=100 trimmed=25 stretched=40

kdenlive_home "$xml_dir"
melt_pictures $width $height

# Two video tracks of 100 frames (4 s) in the form Kdenlive saves, the composition on V2 over
# all of them (a_track V1, b_track V2; track 0 is Kdenlive's black track) as the earlier
# description left it: the progress in absolute times, no framesPer1000s.
{ project_head 4 3; cat <<PROJECT
 <producer id="black_track" in="0" out="$((frames - 1))">
  <property name="length">2147483647</property>
  <property name="eof">continue</property>
  <property name="resource">black</property>
  <property name="mlt_service">color</property>
  <property name="mlt_image_format">rgba</property>
 </producer>
 <playlist id="playlist0">
  <entry producer="producer0" in="0" out="$((frames - 1))"><property name="kdenlive:id">2</property></entry>
 </playlist>
 <playlist id="playlist1"/>
 <tractor id="tractor0" in="0" out="$((frames - 1))">
  <track producer="playlist0"/>
  <track producer="playlist1"/>
 </tractor>
 <playlist id="playlist2">
  <entry producer="producer1" in="0" out="$((frames - 1))"><property name="kdenlive:id">3</property></entry>
 </playlist>
 <playlist id="playlist3"/>
 <tractor id="tractor1" in="0" out="$((frames - 1))">
  <track producer="playlist2"/>
  <track producer="playlist3"/>
 </tractor>
 <tractor id="tractor2" in="0" out="$((frames - 1))">
  <track producer="black_track"/>
  <track producer="tractor0"/>
  <track producer="tractor1"/>
  <transition id="composition0" in="0" out="$((frames - 1))">
   <property name="a_track">1</property>
   <property name="b_track">2</property>
   <property name="mlt_service">frei0r.morvak_cuboids</property>
   <property name="kdenlive_id">frei0r.morvak_cuboids</property>
   <property name="progress">00:00:00.000=0;00:00:03.960=1</property>
  </transition>
 </tractor>
</mlt>
PROJECT
} > project.kdenlive

shot() { [ -z "$keep" ] || import -window root "$keep/$1.png"; }
# open_project FILE: starts Kdenlive on the project, without the window layout an earlier run
# saved, and waits for its main window, which it places at the top left corner and sizes to
# the screen so that the clicks below find their places in the default layout.
open_project() {
  rm -rf "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"  # each start with the default layout
  open_kdenlive "^project " "$1" || { echo "FAIL Kdenlive did not open the project"; tail -20 "$work/kdenlive.log"; exit 1; }
  xdotool windowsize "$main" 1600 1000 windowmove "$main" 0 0
  sleep 8
}
save() { xdotool key --window "$main" ctrl+s; sleep 4; }
composition() { xdotool mousemove 230 598 click 1; sleep 1; }  # near its start, under V2

failed=0
fail() { echo "FAIL $*"; failed=1; }

# resize_to N: the composition's end to frame N ("Resize Item End" at the play head).
resize_to() {
  composition
  xdotool key Home
  for _ in $(seq "$1"); do xdotool key Right; done
  sleep 1
  xdotool key parenright
  sleep 2
}

# check_render FILE FRAMES: the composition in FILE has FRAMES frames and renders as the plug-in
# draws them, from A to B.
check_render() {
  local file=$1 n=$2 length rate values
  read -r length rate values < <(python3 - "$file" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
def frames(text):
    if ":" not in text:
        return int(text)
    h, m, s = text.split(":")
    return round((int(h) * 3600 + int(m) * 60 + float(s)) * 25)
for t in root.iter("transition"):
    props = {p.get("name"): p.text or "" for p in t.findall("property")}
    if props.get("mlt_service") != "frei0r.morvak_cuboids":
        continue
    names = ("preset", "reverse", "impact", "gloss", "columns", "rows", "duration", "zMove",
             "direction", "fixedRotation", "rotationPattern")
    values = [f"{n}={props[n]}" for n in names if n in props]
    print(frames(t.get("out")) - frames(t.get("in", "0")) + 1, props.get("framesPer1000s", "-"),
          " ".join(v.replace(" ", "_") for v in values))
PY
)
  echo "     $file: $length frames, framesPer1000s $rate, $values"
  [ "$length" = "$n" ] || { fail "the saved composition has ${length:-no} frames, not $n"; return; }
  [ "$rate" = "00:16:40.000" ] || fail "Kdenlive saved framesPer1000s as $rate"
  # shellcheck disable=SC2086  # NAME=VALUE words without spaces
  "$reference" "$frei0r_dir/morvak_cuboids.so" $width $height "$n" a.rgba b.rgba ref.rgba ${values//_/ }
  local frame=$((width * height * 4))
  retry out.rgba melt "$file" out=$((n - 1)) -consumer avformat:out.rgba f=rawvideo pix_fmt=rgba an=1 real_time=-1 >melt.log 2>&1 ||
    { tail -5 melt.log; fail "melt rendered nothing from $file"; return; }
  head -c $((n * frame)) out.rgba > composition.rgba
  if same_frames composition.rgba ref.rgba $frame; then
    echo "ok   $file: the $n frames ramp over the composition as the plug-in draws them"
  else fail "$file: the composition's frames are not the plug-in's frames at k / $((n - 1))"; fi
  python3 - composition.rgba a.rgba b.rgba $frame "$n" <<'PY' || fail "$file: the first frame is not A or the last not B"
import sys
video, a, b = (open(p, "rb").read() for p in sys.argv[1:4])
size, n = int(sys.argv[4]), int(sys.argv[5])
def distance(x, y):
    return sum(abs(p - q) for p, q in zip(x, y)) / len(x)
first, last = video[:size], video[(n - 1) * size:n * size]
d = distance(first, a), distance(first, b), distance(last, b), distance(last, a)
print(f"     first frame {d[0]:.2f} from A ({d[1]:.2f} from B), last frame {d[2]:.2f} from B ({d[3]:.2f} from A)")
sys.exit(0 if d[0] < 1 and d[2] < 1 and d[1] > 20 and d[3] > 20 else 1)
PY
}

# Edit a control, save.
open_project project.kdenlive
composition
xdotool mousemove 1359 951 click 1  # the Effect/Composition Stack tab
sleep 2
shot 1-composition
# The composition's panel: Preset, Reverse, then the sliders; a click on the Impact slider sets it.
xdotool mousemove 1500 526 click 1
sleep 2
shot 2-edited
save
cp project.kdenlive edited.kdenlive
if grep -q 'name="impact">0.5<' edited.kdenlive || ! grep -q 'name="impact"' edited.kdenlive; then
  fail "the Impact control was not changed and saved"
else echo "ok   a control changed and saved"; fi

# Trim to 25 frames, save, close.
resize_to $trimmed
shot 3-trimmed
save
cp project.kdenlive trimmed.kdenlive
stop_kdenlive

# Reopen, stretch to 40 frames, save, close.
open_project project.kdenlive
shot 4-reopened
resize_to $stretched
shot 5-stretched
save
stop_kdenlive
[ -z "$keep" ] || cp edited.kdenlive trimmed.kdenlive project.kdenlive "$keep/"

check_render trimmed.kdenlive $trimmed
check_render project.kdenlive $stretched
[ $failed -eq 0 ] && echo "ok   edited, saved, trimmed, reopened and stretched, the composition renders the whole transition"
exit $failed
