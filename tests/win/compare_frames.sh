#!/bin/bash
# compare_frames.sh NATIVE_DIGEST NATIVE_PLUGIN_DIR WINDOWS_DIGEST WINDOWS_PLUGIN_DIR [EMULATOR...]
#
# Runs the native frame_digest and the Windows one (through the emulator, e.g. wine64) on their
# builds' plug-ins and fails unless both succeed and print the very same lines: the same names,
# default records and return values, and the same SHA-256 for every frame.
set -euo pipefail

native_digest=$1 native_plugins=$2 windows_digest=$3 windows_plugins=$4
shift 4
for file in "$native_digest" "$native_plugins/morvak20.so" "$native_plugins/morvak18.so"; do
  [ -e "$file" ] || { echo "missing $file: build the native flavour first (or set NATIVE_BUILD_DIR)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both runs go to the end even when one reports faults, so that every difference is shown.
native_status=0 windows_status=0
"$native_digest" "$native_plugins" >"$work/native.txt" || native_status=$?
"$@" "$windows_digest" "$windows_plugins" >"$work/windows.txt" </dev/null || windows_status=$?

failed=0
[ "$native_status" -eq 0 ] || { echo "native frame_digest reported faults (exit $native_status)"; failed=1; }
[ "$windows_status" -eq 0 ] || { echo "Windows frame_digest reported faults (exit $windows_status)"; failed=1; }
frames=$(grep -c ' sha256=' "$work/native.txt" || true)
[ "$frames" -gt 0 ] || { echo "the native run printed no frames"; failed=1; }
if ! diff -u "$work/native.txt" "$work/windows.txt" >"$work/diff.txt"; then
  echo "Windows output differs from the native build's ($(grep -c '^-[^-]' "$work/diff.txt" || true) lines):"
  head -n 60 "$work/diff.txt"
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "$frames frames identical"
