#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# kesto.exe under Wine against the Linux kesto: the same jobs must give the
# same bytes. Builds both, runs whole jobs through each with a fixed clock,
# and checks what only Windows has: drive letters and backslashes in the
# directory prefix, hidden files, and the printer port PRN.
#
#   tests/windows/ci.sh            (needs g++-mingw-w64-x86-64, wine, wine64)
#
# Exits 0 when every check passes, 1 on any mismatch, 77 (skipped) when it
# cannot run here.
# KESTO_WINDOWS_KEEP=1 keeps the temporary folder with every output.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build_windows=$root/build-windows
build_native=$root/build-windows-native
exe=$build_windows/kesto.exe
native=$build_native/kesto

step() { printf '== %s\n' "$*"; }
die() {
  printf 'SKIP: tests/windows: %s\n' "$*" >&2
  exit 77
}

for tool in x86_64-w64-mingw32-g++ wine wineserver cmake timeout cmp; do
  command -v "$tool" >/dev/null || die "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kesto-windows.XXXXXX")
mkdir "$work/tmp"
# Wine keeps its server's socket under TMPDIR; it goes with the rest.
export TMPDIR=$work/tmp WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree=;mshtml=' WINEARCH=win64
export SOURCE_DATE_EPOCH=1700000000
unset KESTO DISPLAY WAYLAND_DISPLAY
cleanup() {
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  if [[ ${KESTO_WINDOWS_KEEP:-} == 1 ]]; then
    printf 'tests/windows: outputs kept in %s\n' "$work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# Runs one build step; on failure shows the end of what it said.
build() {
  if ! timeout 300 "$@" >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log"
    printf 'tests/windows: build step failed: %s\n' "$*"
    exit 1
  fi
}
jobs=$(nproc)
step "building kesto.exe in $build_windows"
build cmake -S "$root" -B "$build_windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKESTO_TESTS=OFF -DKESTO_WERROR=ON
build cmake --build "$build_windows" --target kesto -j "$jobs"
step "building the Linux kesto in $build_native"
build cmake -S "$root" -B "$build_native" -DKESTO_TESTS=OFF -DKESTO_WERROR=ON
build cmake --build "$build_native" --target kesto -j "$jobs"
# kesto.exe draws no glyphs: the Linux kesto it is held to runs without the
# modules that lie beside it in its build tree, so that it prints '?' too.
mkdir -p "$work/native"
cp "$native" "$work/native/kesto"
native=$work/native/kesto

step "starting a fresh Wine prefix"
timeout 180 wine wineboot --init >/dev/null 2>&1 || die "wineboot did not finish"
timeout 60 wineserver -w || true

# --- fixtures -----------------------------------------------------------
files=$work/files
mkdir -p "$files/Sub/dir.txt" "$work/lin" "$work/win" "$work/out" "$work/ref"
cd "$files"
printf 'a\tb\tc\td\n\tindented\n1234567\tx\n%s\tat 78\n%s\tat 79\n\t\t\t\t\t\t\t\t\t\tfar\n' \
  "$(printf '%078d' 0)" "$(printf '%079d' 0)" >tabs.txt
{
  printf '%0200d\n' 0
  printf '%080d\n' 0
  printf '%081d\n' 0
  printf '%0160d' 0
} >long.txt
printf 'first\r\nsecond\r\nlone\rcr\r\r\nend' >crlf.txt
printf 'page one\fpage two\n\fafter a form feed\n\f' >formfeed.txt
printf 'kept\r\nkept too\n\032ignored\n' >ctrlz.txt
for i in $(seq 1 200); do printf 'line %d of many\n' "$i"; done >many.txt
: >empty.txt
for i in $(seq 0 40); do printf '%-63s\n' "screen line $i"; done >screen.scr
printf 'notes\n' >Sub/Notes.txt
printf 'a name that looks like an option\n' >./-dash.txt
printf 'hidden\n' >Sub/.hidden.txt  # Wine shows dot files as hidden
texts=(tabs.txt long.txt crlf.txt formfeed.txt ctrlz.txt many.txt empty.txt)
# UTF-8 text with the faults of real files, and a Latin-1 one.
cp "$root/tests/pagemodel/utf8_sample.txt" utf8.txt
for i in $(seq 1 70); do printf '\xe9t\xe9 %d: \xe2\x94\x80\xe2\x94\x80\xc3\xa9\t\xe2\x82\xac\n' "$i"; done >utf8-many.txt
printf 'caf\xe9 na\xefve \x93quoted\x94 \x80 50\n' >latin1.txt
# Lines whose numbers pass 99,999, and long ones among them.
{ seq 1 99990; for i in $(seq 1 20); do printf '%0120d\n' "$i"; done; } >lines100k.txt
# A screen file whose byte-order mark shifts the later lines: sequences cut
# by the lines' ends.
{ printf '\xef\xbb\xbf'; for i in $(seq 0 20); do printf '%-62s\xc3\xa9' $'\xe2\x94\x82'" screen line $i"; done; } >utf8.scr

failures=0
fail() {
  printf 'FAIL %s\n' "$*"
  failures=$((failures + 1))
}

# Runs one kesto job in the fixtures folder: run_job <label> <binary> <out dir> <args...>.
# Leaves <label>.stdout, .stderr and .status beside the output. Standard
# input is the file named by $stdin, or none.
run_job() {
  local label=$1 binary=$2 dir=$3
  shift 3
  local status=0
  if [[ $binary == "$exe" ]]; then
    timeout 60 wine "$exe" "$@" <"${stdin:-/dev/null}" >"$dir/$label.stdout.raw" 2>"$dir/$label.stderr.raw" || status=$?
    # The console is in text mode there: every line ends in CR LF.
    sed 's/\r$//' "$dir/$label.stdout.raw" >"$dir/$label.stdout"
    sed 's/\r$//' "$dir/$label.stderr.raw" >"$dir/$label.stderr"
  else
    timeout 60 "$binary" "$@" <"${stdin:-/dev/null}" >"$dir/$label.stdout" 2>"$dir/$label.stderr" || status=$?
  fi
  echo "$status" >"$dir/$label.status"
}

# Reports the first difference of two files that should be the same.
same_bytes() {
  local what=$1 expected=$2 actual=$3
  if [[ ! -e $expected && ! -e $actual ]]; then
    return
  elif [[ ! -e $actual ]]; then
    fail "$what: $actual was not written"
  elif [[ ! -e $expected ]]; then
    fail "$what: $actual was written, but the Linux kesto wrote nothing"
  elif ! cmp -s "$expected" "$actual"; then
    fail "$what: $(cmp "$expected" "$actual" 2>&1 | head -1)"
    printf '  expected: %s\n  actual:   %s\n' "$expected" "$actual"
  fi
}

# The same job through both binaries: same PCL, messages and exit status.
# Both write to the same output name, which the usage listing shows; with
# junk=1 the file is filled first, and the job must take its place whole.
compare_job() {
  local label=$1
  shift
  local out=$work/out/$label.pcl
  rm -f "$out"
  run_job "$label" "$native" "$work/lin" -o"../out/$label.pcl" "$@"
  if [[ -e $out ]]; then mv "$out" "$work/lin/"; fi
  if [[ ${junk:-} == 1 ]]; then head -c 70000 /dev/zero | tr '\0' J >"$out"; fi
  run_job "$label" "$exe" "$work/win" -o"../out/$label.pcl" "$@"
  if [[ -e $out ]]; then mv "$out" "$work/win/"; fi
  same_bytes "$label: the PCL job" "$work/lin/$label.pcl" "$work/win/$label.pcl"
  same_messages "$label"
}

# What both binaries said, and how they ended. The Linux kesto here has no
# glyphs module beside it, and kesto.exe draws no glyphs: both print '?' for
# the characters the printer lacks and say so once, each with its own reason.
same_messages() {
  local label=$1
  same_bytes "$label: standard output" "$work/lin/$label.stdout" "$work/win/$label.stdout"
  local side
  for side in lin win; do
    sed -i 's/^\(kesto: [0-9]* characters\{0,1\} ha[sv]e\{0,1\} no glyph\): .*/\1: (why)/' "$work/$side/$label.stderr"
  done
  same_bytes "$label: standard error" "$work/lin/$label.stderr" "$work/win/$label.stderr"
  same_bytes "$label: exit status" "$work/lin/$label.status" "$work/win/$label.status"
}

# --- whole jobs through both binaries ------------------------------------
step "whole jobs: kesto.exe against the Linux kesto"
compare_job defaults "${texts[@]}"
compare_job no-stamp -x "${texts[@]}"
compare_job no-divider -v "${texts[@]}"
compare_job duplex-lower-tray -d -b2 "${texts[@]}"
compare_job index-tabs -m1 -nX "${texts[@]}"
compare_job index-tabs-names -m0 tabs.txt many.txt crlf.txt
compare_job screens -s screen.scr
compare_job ibm -i "${texts[@]}"
compare_job combined -c -d "${texts[@]}"
compare_job tab-size-length -t4 -p60 -b3 tabs.txt many.txt
compare_job missing-file missing.txt many.txt
compare_job options-only -x
# A pattern that would match the output, which is made only once the
# search is done: nothing is read back.
compare_job output-matched '../out/*.pcl' many.txt
KESTO=-dp60 compare_job environment many.txt
compare_job illegal-option -Y many.txt
compare_job illegal-word --bogus many.txt
compare_job end-of-options -d -- -dash.txt many.txt
# A queue and a language are for the print spooler: a file's job is the same.
compare_job queue-and-language-to-a-file -qlaser -fPDF many.txt
compare_job a4-paper -a -m6 "${texts[@]}"
# -u: the text read as UTF-8, in Windows Latin 1 and runs of PC-8.
compare_job utf8 -u utf8.txt utf8-many.txt latin1.txt "${texts[@]}"
compare_job utf8-no-divider-tabs -u -v -m2 utf8.txt utf8-many.txt
compare_job utf8-screens -u -s utf8.scr screen.scr
# A tab name of Latin letters reaches kesto.exe in the Windows code page,
# whose bytes -u takes as the same characters as the UTF-8 of the Linux one.
compare_job utf8-tab-name -u -m1 -nGr$'\xc3\xbc\xc3\x9f'e utf8.txt
# -l: numbered lines, with the layout options, -u and -i; screens unchanged.
compare_job numbered -l "${texts[@]}"
compare_job numbered-layout -l -x -v -d -c -m3 -t4 "${texts[@]}"
compare_job numbered-utf8 -l -u utf8.txt utf8-many.txt latin1.txt crlf.txt
compare_job numbered-ibm -l -i many.txt long.txt
compare_job numbered-wide -l lines100k.txt
compare_job numbered-screens -l -s screen.scr
# Copies, a range of sheets (widened to whole leaves in duplex, or beyond
# the job: nothing written) and a count that sends the job nowhere.
compare_job copies -k3 many.txt tabs.txt
compare_job range -r2-3 "${texts[@]}"
compare_job range-duplex -d -r4-6 "${texts[@]}"
compare_job range-to-end -d -c -r5- "${texts[@]}"
compare_job range-beyond -r99 "${texts[@]}"
compare_job count-only -w -d -k2 "${texts[@]}"
KESTO=-k2r3 compare_job job-control-from-environment many.txt long.txt
compare_job refused-range -r3-1 many.txt
# Refused values: the message and the usage listing, status 1, nothing written.
compare_job refused-option -p72 many.txt
KESTO=-p99999 compare_job refused-from-environment many.txt
# -e needs the highlighting module, which kesto.exe has not: one line says so,
# status 1, and nothing is written.
rm -f "$work/out/highlight.pcl"
run_job highlight "$exe" "$work/win" -o../out/highlight.pcl -e many.txt
[[ $(cat "$work/win/highlight.status") == 1 ]] || fail "highlight: kesto.exe -e ended with $(cat "$work/win/highlight.status")"
# kesto.exe says once why characters beyond the printer's sets print as '?'.
run_job glyphs "$exe" "$work/win" -w -u utf8.txt
[[ $(grep -c 'no glyph: kesto.exe draws no glyphs$' "$work/win/glyphs.stderr") == 1 ]] ||
  fail "glyphs: kesto.exe -u says: $(cat "$work/win/glyphs.stderr")"
[[ $(cat "$work/win/highlight.stderr") == "kesto: -e: highlighting is not available in kesto.exe (its library is not built for Windows); print without -e" ]] ||
  fail "highlight: kesto.exe -e says: $(cat "$work/win/highlight.stderr")"
[[ ! -e $work/out/highlight.pcl ]] || fail "highlight: kesto.exe -e wrote a job"
# Without any argument only the usage listing comes, and no output is opened.
run_job no-arguments "$native" "$work/lin"
run_job no-arguments "$exe" "$work/win"
same_messages no-arguments
junk=1 compare_job truncated many.txt
# A file output is made beside its name and moved over it: nothing is left
# beside the outputs.
leftovers=$(find "$work/out" -name '.*.kesto-*')
[[ -z $leftovers ]] || fail "new files left beside the outputs: $leftovers"

# Standard input as a file argument, once a job; nothing found, nothing sent.
stdin=many.txt compare_job standard-input tabs.txt - -
stdin=screen.scr compare_job standard-input-screens -s -
compare_job nothing-found missing.txt 'none*.txt'
compare_job nothing-named -d
for command in --help --version; do
  run_job "command$command" "$native" "$work/lin" -d "$command"
  run_job "command$command" "$exe" "$work/win" -d "$command"
  same_messages "command$command"
done

# The job on standard output: the stream holds the job alone, in binary,
# and the messages go to standard error.
step "the job on standard output"
run_job stdout-job "$native" "$work/lin" -o- "${texts[@]}"
run_job stdout-job "$exe" "$work/win" -o- "${texts[@]}"
same_bytes "stdout-job: the job on standard output" "$work/lin/stdout-job.stdout" "$work/win/stdout-job.stdout.raw"
same_bytes "stdout-job: standard error" "$work/lin/stdout-job.stderr" "$work/win/stdout-job.stderr"
same_bytes "stdout-job: exit status" "$work/lin/stdout-job.status" "$work/win/stdout-job.status"

# The output named as an input: the file stays as it was, and nothing is
# written. Matched by a pattern, it is left out of the pattern with a note,
# and the job goes to it.
step "the output that is also an input"
for how in named pattern; do
  for side in lin win; do
    printf 'precious\n' >"$work/out/kept.txt"
    argument=../out/kept.txt
    [[ $how == pattern ]] && argument='../out/*.txt'
    binary=$native
    [[ $side == win ]] && binary=$exe
    run_job "output-is-input-$how" "$binary" "$work/$side" -o../out/kept.txt many.txt "$argument"
    if [[ $how == named ]]; then
      [[ $(cat "$work/out/kept.txt") == precious ]] || fail "output-is-input-$how: $side changed the file"
    else
      cp "$work/out/kept.txt" "$work/$side/output-is-input-$how.pcl"
    fi
  done
  same_messages "output-is-input-$how"
done
same_bytes "output-is-input-pattern: the PCL job" "$work/lin/output-is-input-pattern.pcl" \
  "$work/win/output-is-input-pattern.pcl"
rm -f "$work/out/kept.txt"

# The local clock: a run between two Linux runs shows the minute of one.
step "the local clock"
clock_job() { env -u SOURCE_DATE_EPOCH "$@" -o"../out/clock.pcl" many.txt >/dev/null 2>&1 || true; }
clock_job "$native" && mv "$work/out/clock.pcl" "$work/lin/clock-before.pcl"
clock_job timeout 60 wine "$exe" && mv "$work/out/clock.pcl" "$work/win/clock.pcl"
clock_job "$native" && mv "$work/out/clock.pcl" "$work/lin/clock-after.pcl"
if ! cmp -s "$work/lin/clock-before.pcl" "$work/win/clock.pcl" &&
  ! cmp -s "$work/lin/clock-after.pcl" "$work/win/clock.pcl"; then
  fail "the local clock: kesto.exe stamped $(grep -ao '[ 0-9][0-9]/[0-9][0-9]/[0-9]* [ 0-9][0-9]:[0-9][0-9]' "$work/win/clock.pcl" | head -1)," \
    "the Linux kesto $(grep -ao '[ 0-9][0-9]/[0-9][0-9]/[0-9]* [ 0-9][0-9]:[0-9][0-9]' "$work/lin/clock-after.pcl" | head -1)"
fi

# --- the directory prefix -------------------------------------------------
# A drive K: of its own keeps the paths short enough to show whole in the
# footer; it holds no folder of the working one, whose path stays on Z:. Each argument must print exactly what the Linux kesto
# prints for a file whose path is the expected prefix and name.
step "directory prefixes: drive letters, backslashes and slashes"
mkdir -p "$work/drive-k/Sub"
cp Sub/Notes.txt "$work/drive-k/Sub/"
deep='A-Folder-Name-Long-Enough/For-A-Prefix-Of-Well-Over-Fifty-Characters'
mkdir -p "Sub/$deep"
cp Sub/Notes.txt "Sub/$deep/"
deep_windows=$(printf '%s' "$deep" | tr / '\\')
deep_lower=$(printf '%s' "$deep_windows" | tr A-Z a-z)
ln -s "$work/drive-k" "$WINEPREFIX/dosdevices/k:"
windows_work=$(printf 'Z:%s' "$files" | tr / '\\')
prefix_cases=(
  'K:\Sub\Notes.txt|k:\sub\Notes.txt'
  'K:Sub\NOTES.TXT|k:sub\Notes.txt'
  'k:/SUB/*.txt|k:/sub/Notes.txt'
  'Sub\*.TXT|sub\Notes.txt'
  'SUB/Notes.txt|sub/Notes.txt'
  "Sub\\$deep_windows\\NOTES.txt|sub\\$deep_lower\\Notes.txt"
  "$windows_work\\Sub\\Notes.txt|$(printf '%s' "$windows_work" | tr A-Z a-z)\\sub\\Notes.txt"
)
n=0
for case in "${prefix_cases[@]}"; do
  argument=${case%%|*}
  expected=${case#*|}
  n=$((n + 1))
  mkdir -p "$work/ref/$n"
  (cd "$work/ref/$n" && mkdir -p "$(dirname "$expected")" && cp "$files/Sub/Notes.txt" "$expected")
  (cd "$work/ref/$n" && run_job "prefix-$n" "$native" "$work/lin" -o"$work/lin/prefix-$n.pcl" -m1 -nX "$expected")
  run_job "prefix-$n" "$exe" "$work/win" -o"../win/prefix-$n.pcl" -m1 -nX "$argument"
  if ! grep -qxF "Now printing file: $expected" "$work/win/prefix-$n.stdout"; then
    fail "prefix of $argument: expected 'Now printing file: $expected', got:"
    sed 's/^/  /' "$work/win/prefix-$n.stdout" | tail -n +6
  fi
  same_bytes "prefix of $argument: the PCL job" "$work/lin/prefix-$n.pcl" "$work/win/prefix-$n.pcl"
done

step "ordinary files only: no directories, no hidden files"
run_job directory "$exe" "$work/win" -o../win/directory.pcl 'Sub\dir.txt' 'Sub\*'
expected_messages=$'File Sub\\dir.txt not found.\nNow printing file: sub\\Notes.txt\nDone: 1 sheet on 1 leaf of paper.'
if [[ $(tail -n +6 "$work/win/directory.stdout") != "$expected_messages" ]]; then
  fail "directory and hidden file: expected"
  printf '%s\n' "$expected_messages" | sed 's/^/  /'
  printf '  got:\n'
  sed 's/^/  /' "$work/win/directory.stdout" | tail -n +6
fi
grep -qxF 'kesto: Sub\dir.txt: is a directory' "$work/win/directory.stderr" ||
  fail "directory: no reason on standard error: $(cat "$work/win/directory.stderr")"

# --- the printer port -----------------------------------------------------
# The prefix's dosdevices/prn link stands for the port; its target is a file
# that exists, as a device does.
step "the printer port PRN"
ln -s "$work/printer-port" "$WINEPREFIX/dosdevices/prn"
for name in default PRN prn; do
  : >"$work/printer-port"
  if [[ $name == default ]]; then
    run_job "port-$name" "$exe" "$work/win" "${texts[@]}"
  else
    run_job "port-$name" "$exe" "$work/win" -o"$name" "${texts[@]}"
  fi
  same_bytes "output to the printer port ($name)" "$work/lin/defaults.pcl" "$work/printer-port"
  same_bytes "exit status for the printer port ($name)" "$work/lin/defaults.status" "$work/win/port-$name.status"
done
rm "$WINEPREFIX/dosdevices/prn" "$work/printer-port"
run_job port-missing "$exe" "$work/win" many.txt
if [[ $(cat "$work/win/port-missing.status") != 1 ]] ||
  ! grep -qxF 'Error opening print device: PRN' "$work/win/port-missing.stdout"; then
  fail "a missing printer port: expected 'Error opening print device: PRN' and status 1, got status $(cat "$work/win/port-missing.status")"
fi

# There is no print spooler behind the port: no queue to choose, no PDF.
for option in -qlaser -fpdf; do
  run_job "port-$option" "$exe" "$work/win" "$option" many.txt
  if [[ $(cat "$work/win/port-$option.status") != 1 ]] ||
    ! grep -qxF "kesto: $option: PRN is the printer's port here, not a print spooler: it takes the job as PCL, and has no queues" \
      "$work/win/port-$option.stderr"; then
    fail "$option with the printer port: expected its refusal and status 1, got status $(cat "$work/win/port-$option.status"): $(head -n 1 "$work/win/port-$option.stderr")"
  fi
done

timeout 20 wineserver -w || true
if ((failures > 0)); then
  printf 'tests/windows: %d check(s) failed\n' "$failures"
  exit 1
fi
printf 'tests/windows: kesto.exe matches the Linux kesto\n'
