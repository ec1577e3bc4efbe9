#!/bin/bash
# tools/dialog-screenshots.sh [BUILD_DIR]
#
# Photographs both options dialogs into docs/cuboids-dialog.png and docs/marbles-dialog.png.
# Each dialog is opened by the Windows test that opens it through the plug-in's export
# (BUILD_DIR, default build-x86_64, must hold the built win_tests.exe and plug-ins), under
# wine64 in Xvfb (tools/with-wine.sh). DIALOG_READY_FILE makes that test create the file once
# the dialog shows and keep the dialog open until the file is removed; meanwhile the screen
# is captured and cropped to the dialog's window.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
  exec tools/with-wine.sh "$0" --inside "${1:-build-x86_64}"
fi
build=$(cd "$2" && pwd)
tests="$build/tests/win/win_tests.exe"
[ -f "$tests" ] || { echo "no $tests: build $2 first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot TEST_FILTER TITLE OUTPUT
shot() {
  local filter=$1 title=$2 output=$3 ready="$work/dialog.ready" geometry=""
  (cd "$work" && DIALOG_READY_FILE=dialog.ready PLUGIN_DIR="$build/plugins" \
    "$WINE" "$tests" --gtest_filter="$filter" </dev/null >"$work/test.log" 2>&1) &
  local test_pid=$!
  for _ in $(seq 600); do [ -e "$ready" ] && break; sleep 0.1; done
  [ -e "$ready" ] || { echo "the dialog \"$title\" did not open" >&2; cat "$work/test.log" >&2; exit 1; }
  geometry=$(xwininfo -root -tree | grep -F "\"$title\"" | head -1 | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1)
  [ -n "$geometry" ] || { echo "no window \"$title\" on the display" >&2; exit 1; }
  import -display "$DISPLAY" -window root "$work/screen.png"
  /usr/bin/convert "$work/screen.png" -crop "$geometry" +repage "$output"
  rm -f "$ready"
  wait "$test_pid" || { echo "the test behind \"$title\" failed" >&2; cat "$work/test.log" >&2; exit 1; }
  echo "$output: $geometry"
}

mkdir -p docs
shot 'CuboidsDialogTest.OpensShowingTheRecordWithWaveInThePresetList' "Options for Cuboids" docs/cuboids-dialog.png
shot 'MarblesDialogTest.OpensShowingTheDefaultRecordWithTubSampleInThePresetList' "Options for Marbles" docs/marbles-dialog.png
