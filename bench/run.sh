#!/bin/sh
# How fast kesto makes its listings, next to cat, expand | fold and (when
# installed) GNU enscript on the same inputs in the same run, and how much
# memory it takes. Prints one table.
#
#   bench/run.sh              # RUNS=7 runs a case; BENCH_DIR=dir keeps the corpus
#
# The corpus is built from the C headers under /usr/include: about 100 MB of
# real text with its tabs, form feeds and long lines, a 10 MB prefix of it,
# the same 100 MB as a single line, and the prefix cut into 10,000 small files
# (given to kesto as one quoted pattern, which it expands itself). Every
# command writes to a file in the work directory; before each timed run the
# old output is removed and dirty pages are synced, so no run pays for the
# writeback of the one before. hyperfine drives the runs when it is
# installed; /usr/bin/time (Debian package "time") gives the peak memory.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-7}
slow_runs=3  # for enscript, which takes seconds a case
build=$root/build-bench
work=${BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/kesto-bench.XXXXXX")}
mkdir -p "$work"
cd "$work"

echo "Building kesto (Release) in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF > /dev/null
cmake --build "$build" --target kesto -j "$(nproc)" > /dev/null
kesto=$build/kesto

mb100=100000000
mb10=10000000
if [ ! -f corpus100 ] || [ "$(wc -c < corpus100)" -ne $mb100 ]; then
  echo "Building the corpus in $work ..." >&2
  : > corpus.all
  # Repeated when the headers of this machine hold less than 100 MB.
  while [ "$(wc -c < corpus.all)" -lt $mb100 ]; do
    find /usr/include -type f -print0 | LC_ALL=C sort -z | xargs -0 cat >> corpus.all
  done
  head -c $mb100 corpus.all > corpus100
  rm corpus.all
  head -c $mb10 corpus100 > corpus10
  tr '\n' ' ' < corpus100 > line100
  rm -rf many && mkdir many
  split -n l/10000 -a 5 -d corpus10 many/f
fi

# Median wall time in milliseconds of a shell command over n runs.
median_ms() {
  n=$1
  cmd=$2
  prepare="rm -f out; sync"
  if command -v hyperfine > /dev/null; then
    hyperfine -w 1 -r "$n" --style none --prepare "$prepare" --export-csv times.csv "$cmd" > /dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.1f", $4 * 1000 }' times.csv
  else
    sh -c "$cmd" > /dev/null 2>&1
    i=0
    while [ $i -lt "$n" ]; do
      sh -c "$prepare"
      start=$(date +%s%N)
      sh -c "$cmd" > /dev/null 2>&1
      end=$(date +%s%N)
      echo $(((end - start) / 1000))
      i=$((i + 1))
    done | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
  fi
}

# Peak resident memory of a command in KiB.
peak_kib() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o rss.txt sh -c "exec $1" > /dev/null 2>&1
    cat rss.txt
  else
    echo n/a
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a + 0 > 0) printf "%.2f", a / b; else print "-" }'; }
rate() { awk -v bytes="$1" -v ms="$2" 'BEGIN { printf "%.0f", bytes / 1e6 / (ms / 1000) }'; }

have_enscript=no
command -v enscript > /dev/null && have_enscript=yes

printf '%-16s %8s %9s %12s %11s %9s %10s %15s %10s %9s\n' \
  case MB "cat ms" "expand|fold" "enscript ms" "kesto ms" "kesto/cat" "enscript/kesto" "kesto MB/s" "peak KiB"
row() {
  name=$1
  input=$2  # as the shell sees it: a file or the glob for cat and the others
  kesto_input=$3  # as kesto gets it: the file or the quoted pattern
  bytes=$(cat $input | wc -c)
  t_cat=$(median_ms "$runs" "cat $input > out")
  t_fold=$(median_ms "$runs" "expand $input | fold -w81 > out")
  t_ens=-
  [ $have_enscript = yes ] && t_ens=$(median_ms $slow_runs "enscript -q -2r -o out $input")
  t_kesto=$(median_ms "$runs" "$kesto -oout $kesto_input")
  peak=$(peak_kib "$kesto -oout $kesto_input")
  printf '%-16s %8.1f %9s %12s %11s %9s %10s %15s %10s %9s\n' \
    "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$t_cat" "$t_fold" "$t_ens" "$t_kesto" \
    "$(ratio "$t_kesto" "$t_cat")" "$(ratio "$t_ens" "$t_kesto")" "$(rate "$bytes" "$t_kesto")" "$peak"
  eval "kesto_$4=$t_kesto cat_$4=$t_cat"
}
row "10 MB" corpus10 corpus10 small
row "100 MB" corpus100 corpus100 large
row "100 MB one line" line100 line100 line
row "10,000 files" "many/f*" "'many/f*'" many

echo
echo "Growth from 10 MB to 100 MB: kesto x$(ratio "$kesto_large" "$kesto_small")," \
  "cat x$(ratio "$cat_large" "$cat_small") (10 for a cost in proportion to size; fixed costs such as start-up pull it lower)."
echo "Median wall times over $runs runs ($slow_runs for enscript); every command writes to a file in $work."
echo "kesto $("$kesto" 2> /dev/null | head -n 1 | sed 's/.*version //'), $(uname -sm), $(nproc) CPUs."
