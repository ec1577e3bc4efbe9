# Shared by the host tests of the frei0r plug-ins (sourced, not run).

# start_work FREI0R_DIR REFERENCE_TOOL: strict mode, absolute paths in frei0r_dir and
# reference, the plug-ins on FREI0R_PATH, and a scratch folder $work (removed on exit) as the
# current folder.
start_work() {
  set -euo pipefail
  frei0r_dir=$(realpath "$1") reference=$(realpath "$2")
  export FREI0R_PATH=$frei0r_dir
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# melt_pictures WIDTH HEIGHT: an MLT profile of that size ("profile"), two pictures (a.png,
# b.png) and the pictures as melt decodes them (a.rgba, b.rgba), so that a host's render and
# the plug-in's own frames start from the same pixels.
melt_pictures() {
  local width=$1 height=$2 picture
  # melt 7.12 crashes on a profile without a description.
  printf '%s\n' "description=test ${width}x$height" "width=$width" "height=$height" \
    frame_rate_num=25 frame_rate_den=1 progressive=1 sample_aspect_num=1 sample_aspect_den=1 \
    "display_aspect_num=$width" "display_aspect_den=$height" colorspace=601 > profile
  convert -size "${width}x$height" gradient:red-blue -fill yellow -draw "circle 100,100 140,140" -depth 8 a.png
  convert -size "${width}x$height" gradient:green-white -fill black -draw "rectangle 30,40 200,90" -depth 8 b.png
  for picture in a b; do
    melt -profile profile $picture.png out=0 -consumer avformat:$picture.rgba f=rawvideo pix_fmt=rgba an=1 >/dev/null 2>&1
  done
}
