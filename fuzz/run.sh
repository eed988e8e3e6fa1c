#!/usr/bin/env bash
# Runs each libFuzzer target of the fuzz preset for a bounded time; fails on any finding.
#   fuzz/run.sh [seconds per target, default 60] [target ...]
# New inputs go to a scratch corpus beside the build; the seeds in fuzz/corpus stay as they are.
# A finding is saved as build/fuzz/findings/<target>/crash-*; keep it as a seed once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(entry dialogue)

for target in "${targets[@]}"; do
  scratch=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
  mkdir -p "$scratch" "$findings"
  log=build/fuzz/$target.log
  seeds=("fuzz/corpus/$target") options=()
  if [ "$target" = dialogue ]; then
    # Inputs up to four of the console's 64 KiB reads, mutated at full length from the start:
    # grown a few bytes at a time (libFuzzer's length control), they stay far below the first
    # read boundary for as long as a run lasts. The seeds across the boundaries are made by the
    # build (fuzz/boundary_seeds.cmake).
    options=(-max_len=262144 -len_control=0)
    seeds+=(build/fuzz/fuzz/seeds/dialogue)
  fi
  echo "fuzzing ${target} for ${seconds} s"
  if ! build/fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -timeout=10 \
      -dict=fuzz/$target.dict -artifact_prefix="$findings/" -print_final_stats=1 \
      "${options[@]}" "$scratch" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "FINDING in ${target}: see $findings" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log"
done
