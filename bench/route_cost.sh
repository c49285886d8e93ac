#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What asking the spooler costs a job: kesto printing a small file to a PCL
# queue of a private CUPS scheduler, asking it what the printer reads, next
# to the same job with -fpcl, which asks nothing, in interleaved runs. A
# stand-in lp takes the job, so that the figures are kesto's own. Prints one
# line.
#
#   bench/route_cost.sh path/to/kesto [runs]     (exit 77: CUPS is not installed)
set -u

kesto=$(realpath -- "${1:?usage: $0 path/to/kesto [runs]}")
runs=${2:-21}
root=$(cd "$(dirname "$0")/.." && pwd)
TIMEOUT=$(command -v timeout)
failures=0
fail() {
  echo "route_cost: $*" >&2
  failures=$((failures + 1))
}
source "$root/tests/spooler/scheduler.sh"
find_cups_tools >/dev/null || exit 77
WORK=$(mktemp -d /tmp/kesto-route.XXXXXX)
trap 'stop_scheduler; rm -rf "$WORK"' EXIT
start_scheduler || exit 1
write_ppd "$SERVER/pcl.ppd" "MFG:Bench;MDL:PCL Laser;CMD:PJL,PCL;"
add_queue laser "file:///dev/null" "$SERVER/pcl.ppd" || exit 1

mkdir "$WORK/bin"
printf '#!/bin/sh\ncat >/dev/null\necho "request id is laser-1 (1 file(s))"\n' >"$WORK/bin/lp"
chmod +x "$WORK/bin/lp"
seq 1 100 >"$WORK/small.txt"
export PATH=$WORK/bin:$PATH SOURCE_DATE_EPOCH=1700000000
unset KESTO LPDEST PRINTER

# One run's wall time in microseconds.
run_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || fail "a run failed: $*"
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median_ms() { sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'; }

run_us "$kesto" -qlaser "$WORK/small.txt" >/dev/null  # a warm-up run
# env starts both, so that it costs them alike.
asked=() forced=()
for ((i = 0; i < runs; i++)); do
  asked+=("$(run_us env KESTO= "$kesto" -qlaser "$WORK/small.txt")")
  forced+=("$(run_us env KESTO=-fpcl "$kesto" -qlaser "$WORK/small.txt")")
done
((failures == 0)) || exit 1
t_asked=$(printf '%s\n' "${asked[@]}" | median_ms)
t_forced=$(printf '%s\n' "${forced[@]}" | median_ms)
awk -v a="$t_asked" -v f="$t_forced" -v n="$runs" 'BEGIN {
  printf "asking the spooler: %+.1f ms a job (%.1f ms asked, %.1f ms with -fpcl; medians of %d interleaved runs, a 100-line file to a PCL queue)\n", a - f, a, f, n }'
