#!/bin/bash
# gst-launch-1.0 mixes two raw RGBA pictures through frei0r-mixer-morvak-cuboids and
# frei0r-mixer-morvak-marbles at a fixed progress (odd sizes); the frame must equal the
# plug-in's own frame for the same pictures and parameters. With the progress animated by
# GstController (gst_animated.py), frame k of n equals the plug-in's frame at k / (n - 1).
# Usage: gst_test.sh FREI0R_DIR REFERENCE_TOOL
source "$(dirname "$0")/common.sh"
start_work "$1" "$2"
export GST_REGISTRY=$work/registry.bin  # a fresh scan that finds this build's plug-ins

# pictures WIDTH HEIGHT: a.rgba and b.rgba.
pictures() {
  convert -size "$1x$2" gradient:orange-navy -fill white -draw "circle 30,20 40,40" -depth 8 rgba:a.rgba
  convert -size "$1x$2" gradient:cyan-black -fill black -draw "rectangle 5,5 25,15" -depth 8 rgba:b.rgba
}

failed=0
check() {  # check ELEMENT WIDTH HEIGHT PARAM=VALUE...
  local element=$1 width=$2 height=$3
  shift 3
  local name=${element#frei0r-mixer-}
  pictures "$width" "$height"
  local bytes=$((width * height * 4)) caps="width=$width height=$height format=rgba framerate=25/1"
  rm -f out.rgba
  gst-launch-1.0 -q \
    filesrc location=a.rgba blocksize=$bytes ! rawvideoparse $caps ! mix.sink_0 \
    filesrc location=b.rgba blocksize=$bytes ! rawvideoparse $caps ! mix.sink_1 \
    "$element" name=mix "$@" ! filesink location=out.rgba >gst.log 2>&1 || { cat gst.log; failed=1; return; }
  "$reference" "$frei0r_dir/${name//-/_}.so" "$width" "$height" 1 a.rgba b.rgba ref.rgba "$@"
  if same_frames out.rgba ref.rgba $((width * height * 4)); then
    echo "ok   $element ${width}x$height $*"
  else
    echo "FAIL $element ${width}x$height $*: the pipeline's frame differs from the plug-in's"
    failed=1
  fi
}

animated() {  # animated ELEMENT WIDTH HEIGHT FRAMES
  local element=$1 width=$2 height=$3 frames=$4 name=${1#frei0r-mixer-}
  pictures "$width" "$height"
  rm -f out.rgba
  /usr/bin/python3 "$here/gst_animated.py" "$element" "$width" "$height" "$frames" \
    a.rgba b.rgba out.rgba >gst.log 2>&1 || { cat gst.log; failed=1; return; }
  "$reference" "$frei0r_dir/${name//-/_}.so" "$width" "$height" "$frames" a.rgba b.rgba ref.rgba
  if same_frames out.rgba ref.rgba $((width * height * 4)); then
    echo "ok   $element ${width}x$height, $frames frames with the progress animated"
  else
    echo "FAIL $element ${width}x$height: frames with the progress animated differ from the plug-in's"
    failed=1
  fi
}

check frei0r-mixer-morvak-cuboids 97 61 progress=0.3 columns=0.1 direction=DBT
check frei0r-mixer-morvak-marbles 330 250 progress=0.3 "preset=Tub Sample 2"
check frei0r-mixer-morvak-marbles 45 77 progress=0.6 size=0.1 motion=random
animated frei0r-mixer-morvak-marbles 45 77 20
animated frei0r-mixer-morvak-cuboids 97 61 20
exit $failed
