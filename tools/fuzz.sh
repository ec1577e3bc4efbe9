#!/bin/bash
# tools/fuzz.sh [SECONDS]: the longer fuzzing run. Builds the sanitized native flavour with the
# libFuzzer targets (build-sanitize/, as tools/test-all.sh does), runs each effect's fuzzer for
# SECONDS (default 1800) from its corpus, and merges the inputs that add coverage into
# tests/fuzz/corpus/<effect> for committing. A fault stops it, naming the input.
# VFX_VECTOR_PATH=avx2 or sse2 keeps the effects on that copy of their per-pixel work.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANITIZE=ON -DFUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ --log-level=WARNING
effects=$(cut -d' ' -f1 build-sanitize/effects.txt)  # the build's effect list
targets=()
for effect in $effects; do targets+=("fuzz_$effect"); done
cmake --build build-sanitize -j"${JOBS:-2}" --target "${targets[@]}"
for effect in $effects; do
  echo "== fuzz_$effect, $seconds s"
  bash tests/fuzz/run_fuzzer.sh "build-sanitize/tests/fuzz/fuzz_$effect" "tests/fuzz/corpus/$effect" \
    "$seconds" --keep
done
