#!/bin/bash
# with-wine.sh COMMAND [ARGS...]
#
# Runs COMMAND (e.g. ctest --test-dir build-x86_64) where Windows x86_64 programs can run:
# inside a virtual X display (xvfb-run), with a fresh wine prefix that is removed afterwards,
# one persistent wineserver for the whole command, and the wine services started beforehand
# with their output discarded (services started inside ctest keep its pipes open and hang it).
# Unmanaged windows (no 2 s wait per window close without a window manager) and no crash
# dialog (a crashing program exits with an error instead of waiting for a click).
# Exits with COMMAND's status. Inside, DISPLAY, WINEPREFIX, WINE and WINESERVER are set.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

export WINE=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wineprefix.XXXXXX")
export WINEPREFIX

# Stop the server before removing the prefix: killing it afterwards would re-create the folder.
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# shellcheck disable=SC2016  # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -euo pipefail -c '
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  "$WINE" wineboot -i </dev/null >/dev/null 2>&1
  "$WINE" reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f </dev/null >/dev/null 2>&1
  "$WINE" reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  status=0
  "$@" || status=$?
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  exit $status
' with-wine "$@"
