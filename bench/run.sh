#!/bin/sh
# SPDX-License-Identifier: MIT
# How fast kesto makes its listings, next to the cost of moving the same
# bytes at all (dd with 256 KiB blocks, and cat), expand | fold and (when
# installed) GNU enscript on the same inputs in the same run, and how much
# memory it takes; and kesto -u, which reads the text as UTF-8, and kesto
# -l, which numbers the lines, against the default listing. Prints one
# table, kesto-preview's times and peak memory drawing kesto's listing of
# the 100 MB corpus as PDF, HTML, SVG and PNG (bench/preview_cost.sh), and
# a line on what asking the print spooler adds to a job
# (bench/route_cost.sh).
#
#   bench/run.sh              # RUNS=9 runs a case; BENCH_DIR=dir keeps the corpus
#
# The corpus is built from the C headers under /usr/include: about 100 MB of
# real text with its tabs, form feeds and long lines, a 10 MB prefix of it,
# the same 100 MB as a single line, and the prefix cut into 100,000 small
# files (given to kesto as one quoted pattern, which it expands itself).
# The corpus files are written in small pieces; the "cat" rows read the same
# bytes copied whole by cat, which the page cache holds in large folios, as
# it holds any file read back from disk: reads of those cost less, so the
# listing's own time shows more. The "pipe" column writes the job to
# standard output into cat (kesto -o- | cat > /dev/null), against the same
# job to a file. A third table times -u on 10 MB of text heavy in UTF-8
# (Cyrillic and CJK between ASCII code, 28 % of its bytes from 0x80 up,
# made by repeating lines of this script's own), against the listing
# without -u of the same file. A second
# table times -e on the 10 MB prefix, named as C, against GNU enscript -E
# (when installed) and the listing without -e, and the highlighting module's
# styling alone (bench/highlight_lines: the file read and styled as a printer
# step gets it), with its peak memory on the 100 MB inputs. Every
# command writes to a file in the work directory; before each timed run the
# old output is removed and dirty pages are synced, so no run pays for the
# writeback of the one before. dd, cat and kesto run interleaved, one run of
# each in turn, so that a slower moment of a shared machine falls on all of
# them alike; the ratios are taken in the same run (kesto -u and -l run
# among them, and their ratios are to kesto's time in the same rounds).
# /usr/bin/time (Debian package "time") gives the peak memory.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-9}
slow_runs=3  # for expand | fold and enscript, which take seconds a case
build=$root/build-bench
work=${BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/kesto-bench.XXXXXX")}
mkdir -p "$work"
cd "$work"

echo "Building kesto (Release) in $build ..." >&2
# Warnings are the test build's business: g++ 12 gives false ones at -O3.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF -DKESTO_WERROR=OFF > /dev/null
cmake --build "$build" --target kesto -j "$(nproc)" > /dev/null
kesto=$build/kesto
# The highlighting module and its driver, where the library is installed.
cmake --build "$build" --target highlight_lines -j "$(nproc)" > /dev/null 2>&1 || true
styler=$build/highlight_lines
# The preview, where its libraries are installed.
cmake --build "$build" --target kesto-preview -j "$(nproc)" > /dev/null 2>&1 || true
preview=$build/kesto-preview

mb100=100000000
mb10=10000000
if [ ! -f corpus100 ] || [ "$(wc -c < corpus100)" -ne $mb100 ] || [ ! -f many/f099999 ]; then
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
  split -n l/100000 -a 6 -d corpus10 many/f
fi
# The same bytes copied whole: large folios in the page cache.
for f in corpus10 corpus100; do
  [ -f $f.cat ] && [ "$(wc -c < $f.cat)" -eq "$(wc -c < $f)" ] || cat $f > $f.cat
done
if [ ! -f heavy10 ] || [ "$(wc -c < heavy10)" -lt $mb10 ] || [ ! -f heavy.made ]; then
  # 10 lines of ASCII code, 2 of Cyrillic, 1 of CJK, repeated: 28 % of the
  # bytes are from 0x80 up.
  printf '%s\n' '    counter = counter + 1; /* next row */' '    if (row > limit) return; // done' \
    '    total += width * height; /* area */' '    for (int i = 0; i < count; ++i) {' \
    '        buffer[i] = source[i] ^ mask;' '    }' '    while (next != NULL) next = next->link;' \
    '    return total; /* the sum */' '    counter = counter + 1; /* next row */' \
    '    if (row > limit) return; // done' '// Счётчик строк растёт с каждой новой строкой' \
    '/* Значение: число страниц в задании */' '/* 行数を数える */' > heavy.unit
  yes "$(cat heavy.unit)" | head -c $mb10 > heavy10
  rm heavy.unit
  : > heavy.made
fi
# The same bytes under names that say C, for -e and enscript -E.
ln -sf corpus10 corpus10.c
ln -sf corpus100 corpus100.c
ln -sf line100 line100.c

now_us() { echo $(($(date +%s%N) / 1000)); }

# Median wall times in milliseconds of the commands, over n rounds in each
# of which every command runs once, in turn. Prints one median a command.
interleaved_ms() {
  n=$1
  shift
  k=0
  for cmd in "$@"; do
    k=$((k + 1))
    : > "times.$k"
    sh -c "$cmd" > /dev/null 2>&1 || true  # a warm-up run
  done
  i=0
  while [ $i -lt "$n" ]; do
    k=0
    for cmd in "$@"; do
      k=$((k + 1))
      rm -f out
      sync
      start=$(now_us)
      sh -c "$cmd" > /dev/null 2>&1
      end=$(now_us)
      echo $((end - start)) >> "times.$k"
    done
    i=$((i + 1))
  done
  k=0
  for cmd in "$@"; do
    k=$((k + 1))
    sort -n "times.$k" | awk '{ t[NR] = $1 } END { printf "%.1f ", t[int((NR + 1) / 2)] / 1000 }'
  done
  echo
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

printf '%-16s %6s %7s %7s %9s %8s %9s %9s %8s %9s %12s %11s %8s %9s %10s %8s %11s %10s %8s %11s\n' \
  case MB "dd ms" "cat ms" "kesto ms" kesto/dd kesto/cat "kesto MB/s" "pipe ms" pipe/file "expand|fold" \
  "enscript ms" "peak KiB" "job MB" "-u ms" -u/kesto "-u peak KiB" "-l ms" -l/kesto "-l peak KiB"
row() {
  name=$1
  input=$2        # a file, or the directory of many files
  kesto_input=$3  # as kesto gets it: the file or the quoted pattern
  single=$4       # yes when input is one file that dd can copy
  # More files than one command line holds go to cat through xargs.
  cat_input="cat $input"
  [ "$single" = yes ] || cat_input="find $input -type f -print0 | LC_ALL=C sort -z | xargs -0 cat"
  bytes=$(sh -c "$cat_input" | wc -c)
  dd_cmd=true
  [ "$single" = yes ] && dd_cmd="dd if=$input of=out bs=256k"
  set -- $(interleaved_ms "$runs" "$dd_cmd" "$cat_input > out" "$kesto -u -oout $kesto_input" \
    "$kesto -l -oout $kesto_input" "$kesto -o- $kesto_input | cat > /dev/null" "$kesto -oout $kesto_input")
  t_dd=$1 t_cat=$2 t_utf8=$3 t_numbered=$4 t_pipe=$5 t_kesto=$6
  [ "$single" = yes ] || t_dd=-
  job_bytes=$(wc -c < out)
  t_fold=$(interleaved_ms $slow_runs "$cat_input | expand | fold -w81 > out")
  t_ens=-
  [ $have_enscript = yes ] && [ "$single" = yes ] && t_ens=$(interleaved_ms $slow_runs "enscript -q -2r -o out $input")
  peak=$(peak_kib "$kesto -oout $kesto_input")
  peak_utf8=$(peak_kib "$kesto -u -oout $kesto_input")
  peak_numbered=$(peak_kib "$kesto -l -oout $kesto_input")
  printf '%-16s %6.1f %7s %7s %9s %8s %9s %9s %8s %9s %12s %11s %8s %9.1f %10s %8s %11s %10s %8s %11s\n' \
    "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$t_dd" "$t_cat" "$t_kesto" \
    "$(ratio "$t_kesto" "$t_dd")" "$(ratio "$t_kesto" "$t_cat")" "$(rate "$bytes" "$t_kesto")" \
    "$t_pipe" "$(ratio "$t_pipe" "$t_kesto")" "$t_fold" "$t_ens" "$peak" "$(awk -v b="$job_bytes" 'BEGIN { print b / 1e6 }')" \
    "$t_utf8" "$(ratio "$t_utf8" "$t_kesto")" "$peak_utf8" \
    "$t_numbered" "$(ratio "$t_numbered" "$t_kesto")" "$peak_numbered"
}
row "10 MB" corpus10 corpus10 yes
row "10 MB cat" corpus10.cat corpus10.cat yes
row "100 MB" corpus100 corpus100 yes
row "100 MB cat" corpus100.cat corpus100.cat yes
row "100 MB one line" line100 line100 yes
row "100,000 files" many "'many/f*'" no

# -u on text mostly beyond ASCII, against the listing without it, in the
# same rounds.
echo
printf '%-22s %6s %9s %9s %9s %8s %12s\n' case "high %" "dd ms" "kesto ms" "-u ms" -u/kesto "-u peak KiB"
high=$(LC_ALL=C tr -d '\000-\177' < heavy10 | wc -c)
set -- $(interleaved_ms "$runs" "dd if=heavy10 of=out bs=256k" "$kesto -oout heavy10" "$kesto -u -oout heavy10")
printf '%-22s %6s %9s %9s %9s %8s %12s\n' "10 MB Cyrillic, CJK" "$(awk -v h="$high" -v b="$(wc -c < heavy10)" \
  'BEGIN { printf "%.0f", 100 * h / b }')" "$1" "$2" "$3" "$(ratio "$3" "$2")" "$(peak_kib "$kesto -u -oout heavy10")"

# -e on 10 MB of C: the listing with and without it and the module's styling
# alone, in the same rounds; enscript -E in rounds of its own.
highlight_table() {
  echo
  printf '%-22s %9s %9s %11s %12s %12s %17s %9s %10s %14s %19s\n' case "kesto ms" "-e ms" "styling ms" \
    "enscript -E" -e/enscript styling/enscript -e/kesto "-e KiB" "styling KiB" "styling KiB 1 line"
  set -- $(interleaved_ms "$runs" "$kesto -oout corpus10.c" "$kesto -e -oout corpus10.c" "$styler corpus10.c")
  t_plain=$1 t_e=$2 t_style=$3
  t_ens=-
  [ $have_enscript = yes ] && t_ens=$(interleaved_ms $slow_runs "enscript -q -E -2r -o out corpus10.c")
  printf '%-22s %9s %9s %11s %12s %12s %17s %9s %10s %14s %19s\n' "10 MB of C" "$t_plain" "$t_e" "$t_style" \
    "$t_ens" "$(ratio "$t_e" "$t_ens")" "$(ratio "$t_style" "$t_ens")" "$(ratio "$t_e" "$t_plain")" \
    "$(peak_kib "$kesto -e -oout corpus10.c")" "$(peak_kib "$styler corpus100.c")" "$(peak_kib "$styler line100.c")"
}
if [ -x "$styler" ]; then
  highlight_table
else
  echo
  echo "(no highlighting table: the module was not built, as KSyntaxHighlighting is not installed)"
fi

echo
# kesto-preview on the 100 MB listing, a few runs a format (each takes seconds).
if [ -x "$preview" ]; then
  "$kesto" -olisting100.pcl corpus100 > /dev/null
  bash "$root/bench/preview_cost.sh" "$preview" listing100.pcl "$slow_runs" || echo "kesto-preview: not measured"
  rm -f listing100.pcl
else
  echo "(no kesto-preview table: it was not built, as cairo is not installed)"
fi

echo
# The question to the spooler that a job for the printer asks first.
bash "$root/bench/route_cost.sh" "$kesto" "$runs" || echo "asking the spooler: not measured (no CUPS scheduler here)"
echo "Median wall times over $runs interleaved runs ($slow_runs for expand | fold and enscript);"
echo "every command writes to a file in $work."
echo "kesto $("$kesto" --version 2> /dev/null | head -n 1 | sed "s/.*version //"), $(uname -sm), $(nproc) CPUs."
