#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets and runs each for a short while from the seed
# corpus; fails when any target finds a crash, a sanitizer report, a broken
# property or a hang.
# Environment: FUZZ_SECONDS (default 60) per target; the targets run side
# by side, so the whole stage takes about that long after the build.
# Exits 77 (skipped) where clang is missing.
set -euo pipefail
command -v "${CXX_FUZZ:-clang++}" >/dev/null || { echo "SKIP: ${CXX_FUZZ:-clang++} is missing"; exit 77; }
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build-fuzz
seconds=${FUZZ_SECONDS:-60}

bash "$top/fuzz/build.sh" "$out"

declare -A max_len=([text_input_fuzz]=1024 [parse_options_fuzz]=512 [run_job_fuzz]=4096 [preview_fuzz]=4096)
pids=()
for target in "${!max_len[@]}"; do
  work=$out/corpus/$target
  mkdir -p "$work" "$out/artifacts"
  "$out/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
    "$work" "$top/fuzz/corpus/$target" >"$out/$target.log" 2>&1 &
  pids+=("$!:$target")
done

failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*} target=${entry#*:}
  if wait "$pid"; then
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$out/$target.log" | awk '{print $2}') runs," \
      "$(grep -E 'DONE' "$out/$target.log" | grep -oE 'cov: [0-9]+ ft: [0-9]+' | tail -1), no crash"
  else
    failed=1
    echo "$target FAILED; the end of its log ($out/$target.log):"
    tail -n 40 "$out/$target.log"
  fi
done
ls "$out/artifacts" 2>/dev/null | sed 's/^/reproducer: /'
exit "$failed"
