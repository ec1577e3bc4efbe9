#!/bin/bash
# tools/docs-pictures.sh: renders the small pictures under docs/ that the README shows (a GIF and
# a contact sheet per effect, each meant to stay under 300 KB), with the vfxhost of an existing
# native build (run tools/demo.sh or build first). Run it again whenever an effect's look
# changes.
set -euo pipefail

cd "$(dirname "$0")/.."
host=${VFXHOST:-build/vfxhost}
[ -x "$host" ] || { echo "docs-pictures: no $host; build first (tools/demo.sh)" >&2; exit 1; }
mkdir -p docs

# Cuboids' default transition; Marbles' "Board Sample", whose marbles fly past the viewer.
pictures() {  # pictures EFFECT PRESET
  local effect=$1 preset=$2
  "$host" render -e "$effect" -p "$preset" --size 192x108 -n 6 --sheet-columns 3 \
    -o "docs/$effect-sheet.png" -q
  "$host" render -e "$effect" -p "$preset" --size 200x112 --fps 10 -d 2 -o "docs/$effect.gif" -q
}
pictures cuboids wave
pictures marbles "Board Sample"
ls -l docs/*.png docs/*.gif
for file in docs/*.png docs/*.gif; do
  [ "$(stat -c %s "$file")" -le 307200 ] || echo "docs-pictures: $file is over 300 KB" >&2
done
