#!/bin/bash
# run_fuzzer.sh FUZZER CORPUS_DIR SECONDS [--keep]
#
# Runs FUZZER for SECONDS starting from the inputs in CORPUS_DIR; new inputs go to a scratch
# folder. With --keep, those that add coverage are then merged into CORPUS_DIR. Fails when
# the fuzzer finds a fault (the input that caused it is kept in the scratch folder and named).
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3 keep=${4:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$corpus" "$scratch/new" "$scratch/faults"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=512 \
  -print_final_stats=1 -artifact_prefix="$scratch/faults/" "$scratch/new" "$corpus" \
  >"$scratch/log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$scratch/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 40 "$scratch/log"
  for fault in "$scratch"/faults/*; do
    [ -e "$fault" ] || continue
    echo "fault input ($(basename "$fault")): $(od -An -tx1 -v "$fault" | tr -d ' \n')"
  done
  exit "$status"
fi
if [ "$keep" = "--keep" ]; then
  "$fuzzer" -merge=1 "$corpus" "$scratch/new" >"$scratch/merge.log" 2>&1
  grep -E 'MERGE-OUTER: [0-9]+ new files' "$scratch/merge.log" || true
fi
