#!/bin/bash
# Kdenlive, started on the X display this runs on (xvfb-run) with the generated descriptions in
# the user's data folder and the plug-ins on FREI0R_PATH, lists both compositions: its
# Compositions panel, read back by OCR, shows "Cuboids" and "Marbles", and its log names
# neither as unavailable. With a third argument the screenshot is kept there.
# Usage: xvfb-run -a -s "-screen 0 1600x1000x24" kdenlive_list_test.sh XML_DIR FREI0R_DIR [PNG]
set -euo pipefail
source "$(dirname "$0")/common.sh"
xml_dir=$(realpath "$1") frei0r_dir=$(realpath "$2") keep=${3:-}
work=$(mktemp -d)
kdenlive_home "$xml_dir"
export FREI0R_PATH=$frei0r_dir

# A first start may ask whether to reset the configuration and shows the welcome dialog; then
# the main window opens with a new project, "Untitled".
open_kdenlive "^Untitled" || { echo "FAIL Kdenlive's main window did not open"; tail -20 "$work/kdenlive.log"; exit 1; }
sleep 10
# The Compositions tab of the default layout, below the Project Bin.
xdotool mousemove 122 465 click 1
sleep 3
import -window root "$work/shot.png"
# Kept: the main window only.
if [ -n "$keep" ]; then
  eval "$(xdotool getwindowgeometry --shell "$main")"
  convert "$work/shot.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$keep"
fi

failed=0
text=$(tesseract "$work/shot.png" - 2>/dev/null)
for name in Cuboids Marbles; do
  if grep -q "$name" <<<"$text"; then echo "ok   Kdenlive lists $name"
  else echo "FAIL Kdenlive's composition list shows no $name"; failed=1; fi
done
if grep 'plugin not available' "$work/kdenlive.log" | grep -q 'morvak'; then
  echo "FAIL Kdenlive reports a composition unavailable:"
  grep 'plugin not available' "$work/kdenlive.log" | grep morvak
  failed=1
fi
exit $failed
