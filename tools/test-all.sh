#!/bin/bash
# tools/test-all.sh: installs what is missing, builds the three flavours and runs every test.
#   build/         native (Linux): unit tests, frame_digest checks, host program, benchmarks
#   build-x86_64/  Windows x86_64, run under wine64 in Xvfb (tools/with-wine.sh): win_tests,
#                  plug-in inspection, frames compared with the native build's
#   build-i686/    Windows i686, the shipped plug-ins: inspection, and their frames compared
#                  with the native build's, run by a PE32 loader under qemu-i386 (tests/pe32)
#   build-sanitize/ native with clang, AddressSanitizer and UndefinedBehaviorSanitizer: the
#                  native tests again, and a short run of each libFuzzer target (tests/fuzz)
# Exits non-zero when a build or any test fails. JOBS sets the build and test parallelism.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-2}
started=$SECONDS

step() { echo; echo "== $* ($((SECONDS - started)) s)"; }

step "installing missing packages"
bash tools/install-deps.sh

build_flavour() {
  local dir=$1
  shift
  step "configuring and building $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release --log-level=WARNING "$@"
  cmake --build "$dir" -j"$jobs"
}
build_flavour build
build_flavour build-x86_64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" -DNATIVE_BUILD_DIR="$root/build"
build_flavour build-i686 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DNATIVE_BUILD_DIR="$root/build"
build_flavour build-sanitize -DSANITIZE=ON -DFUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# Each run keeps its log; a run that fails or prints no summary counts as failed.
failed=0
summaries=()
run_ctest() {
  local label=$1 dir=$2
  shift 2
  step "testing $label"
  rm -f "$dir/ctest.log"
  "$@" ctest --test-dir "$dir" --output-on-failure --timeout 600 -j"$jobs" -O "$dir/ctest.log" || failed=1
  local summary
  summary=$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" 2>/dev/null || true)
  [ -n "$summary" ] || { summary="no test summary"; failed=1; }
  summaries+=("$label: $summary")
}
run_ctest native build
run_ctest "windows x86_64 (wine64)" build-x86_64 tools/with-wine.sh
run_ctest "windows i686" build-i686
run_ctest "native sanitized, fuzzers" build-sanitize

step "summary"
passed=0 total_failed=0
for line in "${summaries[@]}"; do
  echo "$line"
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    total_failed=$((total_failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
done
echo "all: $passed passed, $total_failed failed"
[ "$failed" -eq 0 ] && [ "$total_failed" -eq 0 ]
