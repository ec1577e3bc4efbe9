#!/bin/bash
# tools/demo.sh [FOLDER]: the first thing to run. Installs the packages that are missing, builds
# the project, and renders with vfxhost, between its two built-in pictures, each effect's
# default transition and more presets as animated GIFs, plus one contact sheet per effect,
# into FOLDER (default: demo/ at the top of the repository).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/demo}
size=${DEMO_SIZE:-640x360}

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release --log-level=WARNING
cmake --build build -j"$(nproc)"

mkdir -p "$out"
host=build/vfxhost
render() {  # render NAME EFFECT [OPTIONS...]
  local name=$1 effect=$2
  shift 2
  echo "rendering $name"
  "$host" render -e "$effect" --size "$size" "$@" -o "$out/$name"
}

# The default transitions (vxDLLGetDefault) and further presets, two seconds at 25 frames.
render cuboids-wave.gif cuboids
render cuboids-high-fly.gif cuboids -p "high fly"
render cuboids-twisted-slices.gif cuboids -p "twisted slices"
render cuboids-weird-slices-3.gif cuboids -p "weird slices 3"
render marbles-tub-sample.gif marbles
render marbles-board-sample.gif marbles -p "Board Sample"
render marbles-random-sample.gif marbles -p "Random Sample"
render marbles-tub-sample-2.gif marbles -p "Tub Sample 2"

# One contact sheet per effect, nine frames labelled with progress: Cuboids' default
# transition, Marbles' "Board Sample" (its marbles fly past the viewer).
render cuboids-sheet.png cuboids
render marbles-sheet.png marbles -p "Board Sample"

echo
echo "demo: the renders are in $out"
ls -l "$out"
