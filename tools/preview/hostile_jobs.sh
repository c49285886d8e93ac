#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Hostile jobs through kesto-preview: a 1/7200-inch HMI over 3,000 lines,
# 20,000 form feeds, a 1 MB line, a page past its memory and a 100 MB
# listing, each drawn as PDF,
# PNG, SVG and HTML, must each end with its status and stay under 64 MiB
# of memory (peak resident set, from /usr/bin/time). Time is measured and
# shown, not checked.
# Usage: hostile_jobs.sh KESTO-PREVIEW KESTO
# Exits 77 where /usr/bin/time or cairo (for PDF and PNG) is missing.
set -uo pipefail
preview=$(realpath "$1")
kesto=$(realpath "$2")
limit_kib=$((64 * 1024))
[[ -x /usr/bin/time ]] || { echo "SKIP: /usr/bin/time is missing (Debian: time)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

esc=$'\033'
{ printf '%sE%s&u7200D%s(s7200H' "$esc" "$esc" "$esc"; yes "x$esc*p50000Xy"$'\r' | head -n 3000; printf '%sE' "$esc"; } >hmi.pcl
{ printf '%sE' "$esc"; yes A | head -n 20000 | tr '\n' '\f'; printf '%sE' "$esc"; } >form_feeds.pcl
{ printf '%sE' "$esc"; head -c 1000000 /dev/zero | tr '\0' x; printf '\f%sE' "$esc"; } >line.pcl
# One page past its memory: 300,000 characters a few dots apart, each a
# run of its own, then 70,000 small rectangles.
awk 'BEGIN {
  printf "\033E\033&u7200D\033&l0L\033&k0.1H"
  for (line = 0; line < 1000; line++) {
    for (i = 0; i < 300; i++) printf "x\033*p+9X"
    printf "\r\033*p+1Y"
  }
  for (i = 0; i < 70000; i++) printf "\033*p%dx%dY\033*c5a5b0P", i % 3000, i % 2000
  printf "\f\033E"
}' >full_page.pcl
yes "The quick brown fox jumps over the lazy dog; 0123456789 (a[i] = b & c < d)" | head -c 100000000 >big.txt
SOURCE_DATE_EPOCH=1700000000 "$kesto" -olisting.pcl big.txt >/dev/null || { echo "FAIL: kesto made no listing"; exit 1; }
rm big.txt

failures=0
# job format expected-status
check() {
  local job=$1 format=$2 expected=$3 arguments
  rm -rf pictures out.*
  case $format in
    pdf | html) arguments=("$job" -o "out.$format") ;;
    *) arguments=("--$format" "$job" pictures) ;;
  esac
  /usr/bin/time -o time.txt -f "%M %e" "$preview" "${arguments[@]}" >/dev/null 2>err.txt
  local status=$? kib seconds
  # The last line: a status other than 0 comes in a line of its own first.
  read -r kib seconds < <(tail -n 1 time.txt)
  printf '%-16s %-5s status %d  %6d KiB  %6.2f s  %s\n' "$job" "$format" "$status" "$kib" "$seconds" \
    "$(tail -n 1 err.txt | cut -c1-60)"
  if ((status != expected)); then
    echo "FAIL: $job as $format ended with status $status, not $expected"
    failures=1
  fi
  if ((kib >= limit_kib)); then
    echo "FAIL: $job as $format took $kib KiB, not under $limit_kib"
    failures=1
  fi
}

formats=(svg html)
if "$preview" --help | grep -q -- --pdf && ! "$preview" hmi.pcl -o probe.pdf 2>&1 | grep -q "without cairo"; then
  formats+=(pdf png)
else
  echo "cairo is missing: PDF and PNG are left out"
fi
for format in "${formats[@]}"; do
  # More sheets than pictures are drawn as files: the first are, and the status says the rest are not.
  many=1
  [[ $format == pdf || $format == html ]] && many=0
  check hmi.pcl "$format" 0
  check form_feeds.pcl "$format" "$many"
  check line.pcl "$format" 0
  check full_page.pcl "$format" 0
  check listing.pcl "$format" "$many"
done
exit "$failures"
