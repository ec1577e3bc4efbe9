#!/bin/bash
# melt renders two-second transitions (50 frames at 25 fps, 330 x 250: not a multiple of 8)
# through frei0r.morvak_cuboids and frei0r.morvak_marbles with progress="0=0;-1=1", with one
# render thread (real_time=-1) and with two (real_time=-2); every frame must equal the
# plug-in's own frame at progress k / 49 for the same inputs and parameters. A preset with a
# control moved from its start, given as the dialog's number, changes the frames; with
# framesPer1000s MLT's own position of the frame drives the progress, whatever "progress" says.
# Usage: melt_test.sh FREI0R_DIR REFERENCE_TOOL
source "$(dirname "$0")/common.sh"
start_work "$1" "$2"

width=330 height=250 frames=50
melt_pictures $width $height

failed=0
check() {  # check SERVICE REAL_TIME PARAM=VALUE...
  local service=$1 real_time=$2
  shift 2
  local plugin=$frei0r_dir/${service#frei0r.}.so
  rm -f out.rgba ref.rgba
  retry out.rgba melt -profile profile a.png out=$((frames - 1)) -track b.png out=$((frames - 1)) \
    -transition "$service" in=0 out=$((frames - 1)) a_track=0 b_track=1 'progress=0=0;-1=1' "$@" \
    -consumer avformat:out.rgba f=rawvideo pix_fmt=rgba an=1 real_time="$real_time" >melt.log 2>&1 \
    || { cat melt.log; failed=1; return; }
  "$reference" "$plugin" $width $height $frames a.rgba b.rgba ref.rgba "$@"
  if same_frames out.rgba ref.rgba $((width * height * 4)); then
    echo "ok   $service real_time=$real_time $*"
  else
    echo "FAIL $service real_time=$real_time $*: melt's frames differ from the plug-in's"
    cmp out.rgba ref.rgba || true
    failed=1
  fi
}

# Negative values render every frame (positive ones may drop frames to keep up).
for real_time in -1 -2; do
  check frei0r.morvak_cuboids $real_time
  check frei0r.morvak_marbles $real_time
done
check frei0r.morvak_cuboids -2 columns=0.1 rows=0.05 direction=DIN fixedRotation=1 rotationPattern=pattern4
check frei0r.morvak_marbles -1 "preset=Random Sample"
check frei0r.morvak_cuboids -1 "preset=high fly" columns=5
cp out.rgba high_fly_5.rgba
"$reference" "$frei0r_dir/morvak_cuboids.so" $width $height $frames a.rgba b.rgba ref.rgba "preset=high fly"
if cmp -s high_fly_5.rgba ref.rgba; then
  echo "FAIL columns=5 changed nothing with the preset high fly"; failed=1
else echo "ok   columns=5 overrides the preset high fly's 21 columns"; fi

retry out.rgba melt -profile profile a.png out=$((frames - 1)) -track b.png out=$((frames - 1)) \
  -transition frei0r.morvak_marbles in=0 out=$((frames - 1)) a_track=0 b_track=1 progress=0.9 \
  framesPer1000s=00:16:40.000 -consumer avformat:out.rgba f=rawvideo pix_fmt=rgba an=1 real_time=-1 \
  >melt.log 2>&1 || { cat melt.log; failed=1; }
"$reference" "$frei0r_dir/morvak_marbles.so" $width $height $frames a.rgba b.rgba ref.rgba
if same_frames out.rgba ref.rgba $((width * height * 4)); then
  echo "ok   framesPer1000s: MLT's position gives frame k progress k / $((frames - 1))"
else echo "FAIL framesPer1000s: the frames do not follow MLT's position"; failed=1; fi
exit $failed
