#!/bin/bash
# The ways in: `cmake --install` puts every file in its place under the prefix and the
# installed vfxhost finds its plug-ins; tools/install-user.sh installs for a user without root
# so that melt and GStreamer find the plug-ins with no FREI0R_PATH, and --remove takes them
# away again (and the folders it made) and says when ~/.local/bin is not on PATH; cpack makes a
# .deb with the same files under /usr, its manual page, copyright and changelog, that lintian
# passes without an error or a warning (but the ones the package's overrides explain) and
# finds hardened.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset FREI0R_PATH
failed=0
source "$(dirname "$0")/../common/expect.sh"

installed=(
  bin/vfxhost lib/frei0r-1/morvak_cuboids.so lib/frei0r-1/morvak_marbles.so
  lib/morvak-effects/vfxhost lib/morvak-effects/plugins/morvak20.so
  lib/morvak-effects/plugins/morvak18.so share/kdenlive/transitions/frei0r_morvak_cuboids.xml
  share/kdenlive/transitions/frei0r_morvak_marbles.xml share/man/man1/vfxhost.1.gz
  share/doc/morvak-effects/copyright share/doc/morvak-effects/changelog.gz
)
DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
for file in "${installed[@]}"; do expect "cmake --install puts /usr/$file" test -e "$work/root/usr/$file"; done
expect "the installed vfxhost finds its plug-ins" \
  bash -c "'$work/root/usr/bin/vfxhost' info marbles | grep -q 'plug-in .*/usr/lib/morvak-effects/plugins/morvak18.so'"

# A user's home without root.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share GST_REGISTRY=$work/registry.bin
mkdir -p "$HOME"
PATH=/usr/bin:/bin expect "install-user.sh runs and says ~/.local/bin is not on PATH" \
  bash -c "bash '$source/tools/install-user.sh' '$build' | grep -q 'not on your PATH'"
for file in .frei0r-1/lib/morvak_cuboids.so .frei0r-1/lib/morvak_marbles.so \
            .local/share/kdenlive/transitions/frei0r_morvak_cuboids.xml \
            .local/share/kdenlive/transitions/frei0r_morvak_marbles.xml .local/bin/vfxhost; do
  expect "install-user.sh puts ~/$file" test -e "$HOME/$file"
done
expect "melt finds both transitions in ~/.frei0r-1/lib" \
  bash -c "melt -query transitions 2>/dev/null | grep -q frei0r.morvak_cuboids && melt -query transitions 2>/dev/null | grep -q frei0r.morvak_marbles"
expect "GStreamer finds the mixer in ~/.frei0r-1/lib" gst-inspect-1.0 frei0r-mixer-morvak-marbles
expect "install-user.sh --remove runs" bash "$source/tools/install-user.sh" --remove "$build"
expect "--remove leaves no plug-in or description" \
  bash -c "! ls '$HOME'/.frei0r-1/lib/morvak_* '$XDG_DATA_HOME'/kdenlive/transitions/frei0r_morvak_* '$HOME/.local/bin/vfxhost' 2>/dev/null | grep -q ."
expect "--remove leaves none of the folders it made" \
  bash -c "[ ! -e '$HOME/.frei0r-1' ] && [ ! -e '$XDG_DATA_HOME/kdenlive' ]"

# The package.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null 2>&1) || true
deb=$(ls "$work"/package/morvak-effects_*.deb 2>/dev/null | head -1)
expect "cpack makes a .deb" test -n "$deb"
if [ -n "$deb" ]; then
  dpkg-deb -c "$deb" > "$work/contents"
  for file in "${installed[@]}"; do expect "the .deb holds /usr/$file" grep -q "\./usr/$file" "$work/contents"; done
  expect "the .deb has no maintainer scripts or configuration files (apt remove leaves nothing)" \
    bash -c "! dpkg-deb --ctrl-tarfile '$deb' | tar -t | grep -E 'postinst|postrm|preinst|prerm|conffiles'"
  # lintian as Debian runs it, every tag shown: no error, no warning but the overridden ones,
  # no override left unused, and the binaries hardened.
  lintian --pedantic --display-info --show-overrides "$deb" > "$work/lintian.txt" 2>&1 || true
  expect "lintian finds no error or warning in the .deb" \
    bash -c "! grep -E '^[EW]: ' '$work/lintian.txt'"
  expect "every lintian override is used" bash -c "! grep -q 'unused-override' '$work/lintian.txt'"
  expect "lintian finds the binaries stripped and hardened" \
    bash -c "! grep -E 'unstripped-binary|hardening-no-(bindnow|relro|fortify)' '$work/lintian.txt'"
  if grep -qE '^[EWI]: ' "$work/lintian.txt"; then sed 's/^/     /' "$work/lintian.txt"; fi
fi
exit $failed
