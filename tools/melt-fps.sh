#!/bin/bash
# Frames per second melt renders a 1080p25 transition at, through our two frei0r transitions and
# frei0r's own cross-fade xfade0r (package frei0r-plugins) on the same two pictures, side by
# side: what a Kdenlive user's preview has to keep up with. A measurement, not a test.
#
# Usage: tools/melt-fps.sh [BUILD_DIR] [SECONDS] [REAL_TIME]
#   BUILD_DIR  the build whose frei0r-1/ folder holds our plug-ins (default: build)
#   SECONDS    length of the transition (default 10, i.e. 250 frames)
#   REAL_TIME  melt's real_time: -1 renders every frame on one render thread (default),
#              -2 on two
# MORVAK_THREADS in the environment caps the threads our plug-ins use for one frame.
set -euo pipefail

build=$(realpath "${1:-build}")
seconds=${2:-10}
real_time=${3:--1}
frames=$((seconds * 25))
system_frei0r=/usr/lib/frei0r-1
[ -f "$build/frei0r-1/morvak_cuboids.so" ] || { echo "no $build/frei0r-1/morvak_cuboids.so" >&2; exit 1; }
[ -f "$system_frei0r/xfade0r.so" ] || { echo "no $system_frei0r/xfade0r.so (install frei0r-plugins)" >&2; exit 1; }
export FREI0R_PATH="$build/frei0r-1:$system_frei0r"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# melt 7.12 crashes on a profile without a description.
printf '%s\n' "description=HD 1080p 25 fps" width=1920 height=1080 frame_rate_num=25 \
  frame_rate_den=1 progressive=1 sample_aspect_num=1 sample_aspect_den=1 display_aspect_num=16 \
  display_aspect_den=9 colorspace=709 > profile
ffmpeg -loglevel error -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 a.png
ffmpeg -loglevel error -f lavfi -i mandelbrot=size=1920x1080 -frames:v 1 b.png

# fps SERVICE PARAM=VALUE...: frames a second of one render to the null consumer.
fps() {
  local service=$1 start end
  shift
  start=$(date +%s.%N)
  melt -profile profile a.png out=$((frames - 1)) -track b.png out=$((frames - 1)) \
    -transition "$service" in=0 out=$((frames - 1)) a_track=0 b_track=1 'progress=0=0;-1=1' "$@" \
    -consumer null real_time="$real_time" terminate_on_pause=1 > melt.log 2>&1 \
    || { echo "melt failed for $service:" >&2; cat melt.log >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$frames / ($end - $start)" | bc -l
}

echo "melt, 1920x1080, $frames frames at 25 fps, real_time=$real_time${MORVAK_THREADS:+, MORVAK_THREADS=$MORVAK_THREADS}"
xfade=$(fps frei0r.xfade0r)
printf '%-44s %7.1f fps\n' "frei0r.xfade0r" "$xfade"
for run in "frei0r.morvak_cuboids preset=wave" "frei0r.morvak_marbles preset=Board Sample"; do
  service=${run%% *}
  setting=${run#* }
  value=$(fps "$service" "$setting")
  printf '%-44s %7.1f fps  %5.0f %% of xfade0r\n' "$service ($setting)" "$value" \
    "$(echo "100 * $value / $xfade" | bc -l)"
done
