#!/bin/bash
# A Kdenlive project that uses each composition (frei0r.morvak_cuboids, frei0r.morvak_marbles)
# over two pictures renders with melt, frame for frame equal to the plug-in's own frames, and
# with kdenlive_render (the project plus an avformat consumer, as Kdenlive's render dialog
# hands it over) to an H.264 file whose middle frame shows the transition.
# Usage: kdenlive_render_test.sh FREI0R_DIR REFERENCE_TOOL
source "$(dirname "$0")/common.sh"
start_work "$1" "$2"
width=330 height=250 frames=50 middle=25

melt_pictures $width $height

# write_project FILE SERVICE NAME=VALUE...: two tracks of 50 frames, the composition over all.
write_project() {
  local file=$1 service=$2
  shift 2
  local properties="" assignment
  for assignment in "$@"; do
    properties+="   <property name=\"${assignment%%=*}\">${assignment#*=}</property>"$'\n'
  done
  { project_head "$width" "$height"; cat <<PROJECT
 <playlist id="playlist0">
  <entry producer="producer0" in="0" out="$((frames - 1))"/>
 </playlist>
 <playlist id="playlist1">
  <entry producer="producer1" in="0" out="$((frames - 1))"/>
 </playlist>
 <tractor id="tractor0" in="0" out="$((frames - 1))">
  <track producer="playlist0"/>
  <track producer="playlist1"/>
  <transition id="composition0" in="0" out="$((frames - 1))">
   <property name="a_track">0</property>
   <property name="b_track">1</property>
   <property name="mlt_service">$service</property>
   <property name="kdenlive_id">$service</property>
   <property name="progress">0=0;-1=1</property>
$properties  </transition>
 </tractor>
</mlt>
PROJECT
  } > "$file"
}

failed=0
fail() { echo "FAIL $*"; failed=1; }

check() {  # check SERVICE NAME=VALUE...
  local service=$1
  shift
  local plugin=$frei0r_dir/${service#frei0r.}.so
  write_project project.kdenlive "$service" "$@"
  "$reference" "$plugin" $width $height $frames a.rgba b.rgba ref.rgba "$@"

  rm -f out.rgba
  retry out.rgba melt project.kdenlive -consumer avformat:out.rgba f=rawvideo pix_fmt=rgba an=1 real_time=-1 >melt.log 2>&1 || cat melt.log
  if same_frames out.rgba ref.rgba $((width * height * 4)); then echo "ok   melt renders the project with $service $*"
  else fail "melt's render of the project with $service $* differs from the plug-in's frames"; fi

  sed "s#</mlt>#<consumer mlt_service=\"avformat\" target=\"$work/out.mp4\" vcodec=\"libx264\" crf=\"12\" an=\"1\" real_time=\"-1\"/>\n</mlt>#" \
    project.kdenlive > job.mlt
  retry out.mp4 env QT_QPA_PLATFORM=offscreen kdenlive_render "$(command -v melt)" job.mlt out.mp4 >render.log 2>&1 ||
    { cat render.log; fail "kdenlive_render wrote no video for $service"; return; }
  retry middle.rgba melt out.mp4 in=$middle out=$middle -consumer avformat:middle.rgba f=rawvideo pix_fmt=rgba an=1 >/dev/null 2>&1
  # The middle frame is near the plug-in's frame (the video is lossy) and far from both pictures.
  if python3 - middle.rgba ref.rgba a.rgba b.rgba $((width * height * 4)) $middle <<'PY'
import sys
middle, ref, a, b = (open(path, "rb").read() for path in sys.argv[1:5])
size, k = int(sys.argv[5]), int(sys.argv[6])
frame = ref[k * size:(k + 1) * size]
def distance(x, y):
    return sum(abs(p - q) for p, q in zip(x, y)) / len(x)
near, from_a, from_b = distance(middle, frame), distance(middle, a), distance(middle, b)
print(f"     mean difference to the plug-in's frame {near:.2f}, to the pictures {from_a:.2f} and {from_b:.2f}")
sys.exit(0 if len(middle) == size and near < 6 and near * 4 < min(from_a, from_b) else 1)
PY
  then echo "ok   kdenlive_render renders the project with $service $*"
  else fail "kdenlive_render's middle frame with $service $* does not show the transition"; fi
}

check frei0r.morvak_cuboids direction=DIN
check frei0r.morvak_marbles "preset=Board Sample"
exit $failed
