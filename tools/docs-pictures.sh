#!/bin/bash
# tools/docs-pictures.sh: renders the small pictures under docs/ that the README shows, with the
# vfxhost of an existing native build (run tools/demo.sh or build first). Run it again whenever
# an effect's look changes.
set -euo pipefail

cd "$(dirname "$0")/.."
host=${VFXHOST:-build/vfxhost}
[ -x "$host" ] || { echo "docs-pictures: no $host; build first (tools/demo.sh)" >&2; exit 1; }
mkdir -p docs

for effect in cuboids marbles; do
  "$host" render -e "$effect" --size 240x135 -n 8 --sheet-columns 4 -o "docs/$effect-sheet.png" -q
  "$host" render -e "$effect" --size 240x135 --fps 12.5 -d 2 -o "docs/$effect.gif" -q
done
ls -l docs/*.png docs/*.gif
