#!/bin/sh
# SPDX-License-Identifier: MIT
# Checksums of kesto's whole output (PCL job and messages) over a varied set
# of inputs and options. Run it before and after a speed change: the lists
# must be identical, byte for byte.
#
#   bench/check_output.sh path/to/kesto > before.txt
#   ... change, rebuild ...
#   bench/check_output.sh path/to/kesto | diff before.txt -
set -eu

kesto=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SOURCE_DATE_EPOCH=1700000000
unset KESTO || true

# n copies of a text, written without a shell loop per copy.
repeat() { yes "$2" | head -n "$1" | tr -d '\n'; }

# Pseudo-random bytes of every value, the same on every run.
random_bytes() {
  awk -v n="$1" 'BEGIN { s = 12345; for (i = 0; i < n; i++) { s = (s * 1103515245 + 12345) % 2147483648;
    printf "%03o\n", int(s / 65536) % 256 } }' |
    while read -r o; do printf "\\$o"; done
}

mkdir inputs
cd inputs
printf 'a\tb\tc\n\tx\n1234567\ty\n12345678\tz\n' > tabs.txt
repeat 79 x >> tabs.txt; printf '\tq\n' >> tabs.txt
repeat 80 x >> tabs.txt; printf '\t\t\tq\n' >> tabs.txt
printf 'one\r\ntwo\rover\r\r\nthree\r' > cr.txt
# CR LF pairs and lone CRs on both sides of the 64 KiB request boundary.
{ repeat 65535 c; printf '\r\nnext\n'; repeat 65534 d; printf '\r\r\nend\r'; } > cr_boundary.txt
{ repeat 65535 e; printf '\rX'; repeat 65536 f; printf '\r'; } > lone_cr_boundary.txt
{ repeat 80 a; printf '\n'; repeat 81 b; printf '\n'; repeat 82 c; printf '\n'; repeat 300000 L; } > long.txt
printf '\fstart\f\fmiddle\nend\f' > ff.txt
printf 'before\032after\nmore\n' > ctrlz.txt
{ repeat 70000 z; printf '\032'; repeat 10 y; } > ctrlz_late.txt
: > empty.txt
i=0; while [ $i -lt 300 ]; do echo "line $i of a file that fills several halves and sheets"; i=$((i + 1)); done > many_lines.txt
random_bytes 20000 > random.bin
# A screen file: 1024-byte blocks of 64-byte lines, NULs, CR LF, a short tail.
{ repeat 16 "$(repeat 64 s)"; printf 'line with nul\0hidden'; repeat 1004 ' '; repeat 1000 t; printf '\r\nu'; } > screens.blk
# The C library's own headers where dpkg can name them: the headers of other
# packages come and go as packages are installed, and would change this
# input between a run before a change and one after it.
{ dpkg-query -L libc6-dev 2>/dev/null | grep '^/usr/include/.*\.h$' || find /usr/include -type f -name '*.h'; } |
  LC_ALL=C sort | head -n 200 | xargs cat > real.h
# The same with CR LF line ends: a CR every line, dropped in place.
sed 's/$/\r/' real.h > real_crlf.h
mkdir dir
for f in b a c; do printf "file %s\n\tindented\n" $f > dir/$f.txt; done
cd ..

run() {
  name=$1; shift
  "$kesto" -o"$name.pcl" "$@" > "$name.out" 2>&1 && status=0 || status=$?
  # A run that prints nothing writes no output at all.
  pcl_sum=none
  [ -f "$name.pcl" ] && pcl_sum=$(sha256sum < "$name.pcl" | cut -c1-16)
  printf '%-28s %s %s %s\n' "$name" "$status" "$pcl_sum" "$(sha256sum < "$name.out" | cut -c1-16)"
}

for f in tabs.txt cr.txt cr_boundary.txt lone_cr_boundary.txt long.txt ff.txt ctrlz.txt ctrlz_late.txt \
  empty.txt many_lines.txt random.bin screens.blk real.h real_crlf.h; do
  run "$f" "inputs/$f"
done
run screen-mode -s inputs/screens.blk
run screen-random -s inputs/random.bin
run screen-many -s inputs/many_lines.txt
run tab3 -t3 inputs/tabs.txt
run tab-4 -t-4 inputs/tabs.txt
run tab1 -t1 inputs/real.h
run no-divider -v inputs/many_lines.txt
run no-divider-ff -v inputs/ff.txt
run no-stamp -x inputs/many_lines.txt
run no-stamp-no-divider -v -x inputs/real.h
run tabs-m1 -m1 inputs/many_lines.txt inputs/ff.txt
run tabs-m3-name -m3 -nNAME inputs/many_lines.txt
run ibm -i inputs/many_lines.txt
run duplex-bin -d -b2 inputs/many_lines.txt inputs/ff.txt
run combine -c -d inputs/ff.txt inputs/tabs.txt
run length10 -p10 inputs/many_lines.txt
run pattern 'inputs/dir/*.txt'
run missing inputs/nothing.txt 'inputs/dir/*.none'
run real-all -m2 -d inputs/real.h inputs/random.bin 'inputs/dir/*'
run real-utf8 -u inputs/real_crlf.h
# Single-digit month, day and hour in the stamps (2001-09-09 01:46 UTC).
SOURCE_DATE_EPOCH=1000000000 run early-stamp inputs/many_lines.txt
SOURCE_DATE_EPOCH=1000000000 run early-stamp-no-divider -v inputs/many_lines.txt
