#!/bin/bash
# cmake --install puts the OpenFX bundle in <prefix>/OFX/Plugins, where the test host, looking
# there through OFX_PLUGIN_PATH, finds and describes both effects; the .deb carries the bundle
# under /usr/OFX/Plugins, where hosts look without any setting.
# Usage: install_test.sh BUILD_DIR OFX_TESTS
set -euo pipefail
build=$(realpath "$1") tests=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
source "$(dirname "$0")/../common/expect.sh"

binary=OFX/Plugins/Morvak.ofx.bundle/Contents/Linux-x86-64/Morvak.ofx
cmake --install "$build" --prefix "$work/prefix" >/dev/null
expect "cmake --install puts <prefix>/$binary" test -f "$work/prefix/$binary"
expect "the test host finds and describes both effects in <prefix>/OFX/Plugins" \
  env OFX_PLUGIN_PATH="$work/prefix/OFX/Plugins" "$tests" --gtest_filter='BundleDescribe.*'

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null 2>&1) || true
deb=$(ls "$work"/package/morvak-effects_*.deb 2>/dev/null | head -1)
expect "cpack makes a .deb" test -n "$deb"
expect "the .deb carries /usr/$binary" bash -c "dpkg-deb -c '$deb' | grep -q '\./usr/$binary\$'"
exit $failed
