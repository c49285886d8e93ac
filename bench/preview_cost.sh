#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long kesto-preview takes to draw a long listing in each format, and
# its peak memory: a PDF and an HTML page of every sheet, and a directory
# of SVG and of PNG pictures (the first 100 sheets drawn, the rest read and
# counted, so those runs end with status 1). Given a second kesto-preview
# (an older build, say), it runs in the same rounds, interleaved, and the
# table gives the ratio of the two. Prints one table.
#
#   bench/preview_cost.sh KESTO-PREVIEW LISTING.pcl [runs] [OTHER-KESTO-PREVIEW]
#
# bench/run.sh calls it with kesto's listing of its 100 MB corpus.
# /usr/bin/time (Debian package "time") gives the peak memory.
set -u

preview=$(realpath -- "${1:?usage: $0 KESTO-PREVIEW LISTING.pcl [runs] [OTHER-KESTO-PREVIEW]}")
listing=$(realpath -- "${2:?usage: $0 KESTO-PREVIEW LISTING.pcl [runs] [OTHER-KESTO-PREVIEW]}")
runs=${3:-3}
other=${4:+$(realpath -- "$4")}
work=$(mktemp -d "${TMPDIR:-/tmp}/kesto-preview-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000

formats=(pdf html svg png)
if ! "$preview" --help | grep -q -- --pdf || "$preview" "$listing" --max-pictures 1 -o probe.pdf 2>&1 | grep -q "without cairo"; then
  formats=(html svg)
  echo "(kesto-preview was built without cairo: no PDF or PNG rows)"
fi

arguments() {
  case $1 in
    pdf | html) echo "$listing -o out.$1" ;;
    *) echo "--$1 $listing pictures" ;;
  esac
}

# One run's wall time in milliseconds; the output is removed first.
run_ms() {
  local start end
  rm -rf pictures out.*
  sync
  start=$(date +%s%N)
  # shellcheck disable=SC2046
  "$1" $(arguments "$2") >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

peak_kib() {
  if [[ -x /usr/bin/time ]]; then
    rm -rf pictures out.*
    # shellcheck disable=SC2046
    /usr/bin/time -f %M -o rss.txt "$1" $(arguments "$2") >/dev/null 2>&1
    tail -n 1 rss.txt
  else
    echo n/a
  fi
}

output_mb() {
  if [[ -d pictures ]]; then
    du -sb pictures | awk '{ printf "%.1f", $1 / 1e6 }'
  else
    du -sb out.* | awk '{ printf "%.1f", $1 / 1e6 }'
  fi
}

sheets=$("$preview" --svg --max-pictures 1 "$listing" pictures 2>&1 | sed -n 's/.*the job has \([0-9]*\) sheets.*/\1/p')
printf '%-6s %9s %10s %9s' format ms "peak KiB" "output MB"
[[ -n $other ]] && printf ' %11s %13s %8s' "other ms" "other KiB" ratio
echo
for format in "${formats[@]}"; do
  : >mine.txt
  : >others.txt
  for ((i = 0; i < runs; i++)); do
    run_ms "$preview" "$format" >>mine.txt
    [[ -n $other ]] && run_ms "$other" "$format" >>others.txt
  done
  mine=$(median <mine.txt)
  kib=$(peak_kib "$preview" "$format")
  printf '%-6s %9s %10s %9s' "$format" "$mine" "$kib" "$(output_mb)"
  if [[ -n $other ]]; then
    theirs=$(median <others.txt)
    printf ' %11s %13s %8s' "$theirs" "$(peak_kib "$other" "$format")" \
      "$(awk -v a="$mine" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
  fi
  echo
done
echo "kesto-preview on $(basename "$listing") ($(awk -v b="$(wc -c <"$listing")" 'BEGIN { printf "%.0f", b / 1e6 }') MB, ${sheets:-?} sheets): median wall times over $runs runs${other:+, interleaved with $other}; $(nproc) CPUs."
