#!/bin/bash
# Installs the effects for the current user, without root, from a native build:
#   ~/.frei0r-1/lib/morvak_cuboids.so, morvak_marbles.so      (melt, Kdenlive, GStreamer)
#   ~/.local/share/kdenlive/transitions/frei0r_morvak_*.xml   (Kdenlive's compositions)
#   ~/.local/lib/morvak-effects/ with vfxhost and its plugins/, linked from ~/.local/bin/vfxhost
# Usage: tools/install-user.sh [BUILD_DIR]      (default: build; built first when missing)
#        tools/install-user.sh --remove [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
remove=0
if [ "${1:-}" = "--remove" ]; then remove=1; shift; fi
build=${1:-build}

frei0r_dir=$HOME/.frei0r-1/lib
xml_dir=${XDG_DATA_HOME:-$HOME/.local/share}/kdenlive/transitions
host_dir=$HOME/.local/lib/morvak-effects
bin_dir=$HOME/.local/bin

if [ $remove -eq 1 ]; then
  rm -f "$frei0r_dir"/morvak_cuboids.so "$frei0r_dir"/morvak_marbles.so
  rm -f "$xml_dir"/frei0r_morvak_cuboids.xml "$xml_dir"/frei0r_morvak_marbles.xml
  rm -rf "$host_dir"
  if [ -L "$bin_dir/vfxhost" ]; then rm -f "$bin_dir/vfxhost"; fi
  # The folders this script made, where nothing else is left in them.
  for dir in "$frei0r_dir" "$HOME/.frei0r-1" "$xml_dir" "$(dirname "$xml_dir")"; do
    if [ -d "$dir" ]; then rmdir --ignore-fail-on-non-empty "$dir"; fi
  done
  echo "removed the effects from $HOME"
  exit 0
fi

if [ ! -f "$build/frei0r-1/morvak_cuboids.so" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" -j"${JOBS:-2}"
fi
mkdir -p "$frei0r_dir" "$xml_dir" "$host_dir/plugins" "$bin_dir"
install -m 644 "$build"/frei0r-1/morvak_cuboids.so "$build"/frei0r-1/morvak_marbles.so "$frei0r_dir"/
install -m 644 "$build"/kdenlive/transitions/frei0r_morvak_*.xml "$xml_dir"/
if [ -x "$build/vfxhost" ]; then
  install -m 755 "$build/vfxhost" "$host_dir/"
  install -m 644 "$build"/plugins/morvak20.so "$build"/plugins/morvak18.so "$host_dir/plugins/"
  ln -sfn "$host_dir/vfxhost" "$bin_dir/vfxhost"
fi
echo "installed into $frei0r_dir, $xml_dir and $host_dir"
echo "restart Kdenlive: the compositions are Cuboids and Marbles"
if [ -x "$build/vfxhost" ]; then
  case ":$PATH:" in
    *":$bin_dir:"*) ;;
    *) echo "note: $bin_dir is not on your PATH; add it (for example in ~/.profile:" \
            "PATH=\"\$HOME/.local/bin:\$PATH\") or run $bin_dir/vfxhost" ;;
  esac
fi
