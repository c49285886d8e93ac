#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One fault case through the real program: faults.sh KESTO CASE [plain|sanitize]
# Exit 0 when the program meets the fault as it should, 1 when not, 77 when
# this machine cannot stage the case.
set -uo pipefail

kesto=$1
case_name=$2
build=${3:-plain}

timeout=$(command -v timeout)  # found once: some cases run with a bare PATH
tmp=$(mktemp -d)
cleanup() {
  [[ -n ${mounted:-} ]] && umount "$mounted" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
export SOURCE_DATE_EPOCH=1700000000
unset KESTO

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=1
}
skip() {
  echo "SKIP: $*"
  exit 77
}

# Runs kesto with the given arguments; status, stdout and stderr land in
# $status, $tmp/stdout and $tmp/stderr.
run() {
  "$timeout" 250 "$kesto" "$@" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
}

show() {
  echo "--- status $status; stdout:"
  cat "$tmp/stdout"
  echo "--- stderr:"
  cat "$tmp/stderr"
}

expect_status() {
  [[ $status == "$1" ]] || fail "status $status, expected $1"
}

# A whole line of stdout or stderr, compared literally.
expect_line() {
  local stream=$1 line=$2
  grep -qxF -- "$line" "$tmp/$stream" || fail "$stream lacks the line: $line"
}

expect_no_output_message() {
  [[ ! -s $tmp/stderr ]] || fail "unexpected stderr: $(cat "$tmp/stderr")"
}

# The output is one whole job: reset first and last.
expect_whole_job() {
  local file=$1
  [[ $(head -c 2 "$file" | od -An -c | tr -d ' ') == '033E' ]] || fail "$file does not start with ESC E"
  [[ $(tail -c 2 "$file" | od -An -c | tr -d ' ') == '033E' ]] || fail "$file does not end with ESC E"
}

count_in() {
  grep -aoF -- "$2" "$1" | wc -l
}

# A text file of n numbered lines.
make_lines() {
  seq -f 'line %08g of a file that is printed while it changes' "$2" >"$1"
}

# --- the output ------------------------------------------------------------

case_output_dev_full() {
  echo text >"$tmp/a.txt"
  run -o/dev/full "$tmp/a.txt"
  expect_status 255
  expect_line stderr "kesto: error writing to /dev/full: No space left on device"
}

case_output_disk_full() {
  mkdir "$tmp/small"
  mount -t tmpfs -o size=256k kesto-faults "$tmp/small" 2>/dev/null || skip "cannot mount a tmpfs here"
  mounted=$tmp/small
  make_lines "$tmp/big.txt" 20000
  run -o"$tmp/small/out.pcl" "$tmp/big.txt"
  expect_status 255
  expect_line stderr "kesto: error writing to $tmp/small/out.pcl: No space left on device"
}

# An input that never ends into an output that is full: the first failed
# write ends the job at once, with its reason, and no later file is read.
expect_endless_input_ends() {
  local output=$1
  local start=$SECONDS
  "$timeout" 10 "$kesto" -o"$output" /dev/zero /dev/zero >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 255
  ((SECONDS - start <= 2)) || fail "the job ran on for $((SECONDS - start)) s after the output failed"
  [[ $(cat "$tmp/stderr") == "kesto: error writing to $output: No space left on device" ]] ||
    fail "not the one reason line"
  [[ $(count_in "$tmp/stdout" "Now printing file: /dev/zero") == 1 ]] || fail "a file was printed after the failure"
}

case_output_dev_full_endless_input() {
  [[ -w /dev/full && -r /dev/zero ]] || skip "no /dev/full or /dev/zero"
  expect_endless_input_ends /dev/full
}

case_output_disk_full_endless_input() {
  [[ -r /dev/zero ]] || skip "no /dev/zero"
  mkdir "$tmp/small"
  mount -t tmpfs -o size=256k kesto-faults "$tmp/small" 2>/dev/null || skip "cannot mount a tmpfs here"
  mounted=$tmp/small
  expect_endless_input_ends "$tmp/small/z.pcl"
}

case_output_file_size_limit() {
  make_lines "$tmp/big.txt" 20000
  # The limit is in blocks of 1024 bytes; SIGXFSZ ignored turns the signal
  # into the write error EFBIG.
  bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' limit "$kesto" -o"$tmp/out.pcl" "$tmp/big.txt" \
    >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 255
  expect_line stderr "kesto: error writing to $tmp/out.pcl: File too large"
  [[ $(stat -c %s "$tmp/out.pcl") -le 65536 ]] || fail "output passed the size limit"
}

case_output_missing_dir() {
  echo text >"$tmp/a.txt"
  run -o"$tmp/missing/out.pcl" "$tmp/a.txt"
  expect_status 1
  expect_line stdout "Error opening print device: $tmp/missing/out.pcl"
  expect_line stderr "kesto: $tmp/missing/out.pcl: No such file or directory"
  grep -q 'Now printing' "$tmp/stdout" && fail "a file was printed without an output"
}

case_output_is_directory() {
  echo text >"$tmp/a.txt"
  mkdir "$tmp/dir"
  run -o"$tmp/dir" "$tmp/a.txt"
  expect_status 1
  expect_line stdout "Error opening print device: $tmp/dir"
  expect_line stderr "kesto: $tmp/dir: Is a directory"
}

# Root passes every permission check, so these cases drop to the user
# nobody; where that is impossible they are skipped.
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
}

need_nobody() {
  command -v setpriv >/dev/null || skip "setpriv is missing"
  chmod 755 "$tmp"
  as_nobody test -x "$kesto" 2>/dev/null || skip "the user nobody cannot run $kesto"
}

case_output_no_permission() {
  need_nobody
  echo text >"$tmp/a.txt"
  mkdir "$tmp/locked"
  chmod 755 "$tmp/locked"
  as_nobody "$kesto" -o"$tmp/locked/out.pcl" "$tmp/a.txt" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 1
  expect_line stdout "Error opening print device: $tmp/locked/out.pcl"
  expect_line stderr "kesto: $tmp/locked/out.pcl: Permission denied"
}

case_output_fifo_reader_exits() {
  make_lines "$tmp/big.txt" 200000
  mkfifo "$tmp/fifo"
  head -c 1 "$tmp/fifo" >/dev/null &
  run -o"$tmp/fifo" "$tmp/big.txt"
  wait
  expect_status 255
  expect_line stderr "kesto: error writing to $tmp/fifo: Broken pipe"
}

# --- the print spooler -----------------------------------------------------

# A stand-in for lp, first on PATH, with the given body.
fake_lp() {
  mkdir -p "$tmp/bin"
  printf '#!/bin/sh\n%s\n' "$1" >"$tmp/bin/lp"
  chmod +x "$tmp/bin/lp"
}

case_spooler_exits_early() {
  # lp reads the job from a file: one that stops early is caught by how far
  # it read.
  fake_lp 'head -c 1000 >/dev/null; exit 0'
  make_lines "$tmp/big.txt" 20000
  PATH=$tmp/bin:$PATH run "$tmp/big.txt"
  expect_status 255
  grep -qE '^kesto: error closing PRN: the print spooler \(lp\) ended without reading the whole job \([0-9]+ of [0-9]+ bytes\)$' \
    "$tmp/stderr" || fail "no line about the job lp did not read"
}

case_spooler_fails() {
  fake_lp 'cat >/dev/null; echo "lp: no default destination" >&2; exit 1'
  echo text >"$tmp/a.txt"
  PATH=$tmp/bin:$PATH run "$tmp/a.txt"
  expect_status 255
  expect_line stderr "lp: no default destination"
  expect_line stderr "kesto: error closing PRN: the print spooler (lp) failed with exit status 1"
}

case_spooler_killed() {
  fake_lp 'cat >/dev/null; kill -9 $$'
  echo text >"$tmp/a.txt"
  PATH=$tmp/bin:$PATH run "$tmp/a.txt"
  expect_status 255
  expect_line stderr "kesto: error closing PRN: the print spooler (lp) was ended by signal 9"
}

case_spooler_missing() {
  mkdir "$tmp/empty"
  echo text >"$tmp/a.txt"
  PATH=$tmp/empty run "$tmp/a.txt"
  expect_status 1
  expect_line stdout "Error opening print device: PRN"
  expect_line stderr "kesto: lp not found: install the CUPS client (cups-client) or write the job to a file with -o"
}

# The job waits in a temporary file until it is whole; a full one is
# reported like any output that fills up, and lp never gets a part.
case_spooler_temporary_full() {
  mkdir "$tmp/small"
  mount -t tmpfs -o size=256k kesto-faults "$tmp/small" 2>/dev/null || skip "cannot mount a tmpfs here"
  mounted=$tmp/small
  fake_lp 'cat >/dev/null; touch "$0.ran"'
  make_lines "$tmp/big.txt" 20000
  TMPDIR=$tmp/small PATH=$tmp/bin:$PATH run "$tmp/big.txt"
  expect_status 255
  expect_line stderr "kesto: error writing to PRN: No space left on device (in the job's temporary file in $tmp/small)"
  [[ ! -e $tmp/bin/lp.ran ]] || fail "lp was given a job that did not fit"
}

# --- the input files -------------------------------------------------------

case_input_no_permission() {
  need_nobody
  echo secret >"$tmp/locked.txt"
  chmod 000 "$tmp/locked.txt"
  echo text >"$tmp/b.txt"
  chmod 644 "$tmp/b.txt"
  chmod 777 "$tmp"
  as_nobody "$kesto" -o/dev/null "$tmp/locked.txt" "$tmp/b.txt" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 0
  expect_line stdout "Error opening file: $tmp/locked.txt."
  expect_line stderr "kesto: $tmp/locked.txt: Permission denied"
  expect_line stdout "Now printing file: $tmp/b.txt"
  # Not one file opens: nothing is written, not even the output file.
  as_nobody "$kesto" -o"$tmp/out.pcl" "$tmp/locked.txt" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 1
  expect_line stderr "kesto: no file to print; nothing was written"
  [[ ! -e $tmp/out.pcl ]] || fail "the output was made for a job that prints nothing"
}

case_input_unreadable_folder() {
  need_nobody
  mkdir "$tmp/locked"
  echo secret >"$tmp/locked/a.txt"
  chmod 700 "$tmp/locked"
  echo text >"$tmp/b.txt"
  chmod 644 "$tmp/b.txt"
  as_nobody "$kesto" -o/dev/null "$tmp/locked/a.txt" "$tmp/b.txt" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 0
  expect_line stdout "File $tmp/locked/a.txt not found."
  expect_line stderr "kesto: $tmp/locked/a.txt: Permission denied"
  expect_line stdout "Now printing file: $tmp/b.txt"
}

# What cannot be read as a file is not found, says why, and the job goes on
# with the next argument.
expect_not_found_then_printed() {
  local odd=$1 reason=$2
  echo text >"$tmp/b.txt"
  run -o"$tmp/out.pcl" "$odd" "$tmp/b.txt"
  expect_status 0
  expect_line stdout "File $odd not found."
  expect_line stderr "kesto: $odd: $reason"
  expect_line stdout "Now printing file: $tmp/b.txt"
  expect_whole_job "$tmp/out.pcl"
}

case_input_directory() {
  mkdir "$tmp/dir"
  expect_not_found_then_printed "$tmp/dir" "is a directory"
}

case_input_socket() {
  command -v python3 >/dev/null || skip "python3 is missing"
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$tmp/socket" || skip "no socket"
  expect_not_found_then_printed "$tmp/socket" "not a regular file"
}

case_input_dangling_symlink() {
  ln -s "$tmp/nowhere" "$tmp/link"
  expect_not_found_then_printed "$tmp/link" "No such file or directory"
}

case_input_fifo() {
  # Named, a FIFO is read like a file, as <(command) is; like cat, kesto
  # waits for its writer.
  mkfifo "$tmp/fifo"
  make_lines "$tmp/lines.txt" 3000
  cat "$tmp/lines.txt" >"$tmp/fifo" &
  run -o"$tmp/out.pcl" "$tmp/fifo"
  wait
  expect_status 0
  expect_line stdout "Now printing file: $tmp/fifo"
  expect_whole_job "$tmp/out.pcl"
  [[ $(count_in "$tmp/out.pcl" 'line 00003000') == 1 ]] || fail "the FIFO's last line is missing"
}

case_input_read_error() {
  # A regular file whose first read fails (EIO): the process's own memory
  # at address 0.
  [[ -r /proc/self/mem ]] || skip "no /proc/self/mem"
  run -o"$tmp/out.pcl" /proc/self/mem
  expect_status 0
  expect_line stdout "Now printing file: /proc/self/mem"
  expect_line stdout "Error reading file: /proc/self/mem: Input/output error."
  expect_whole_job "$tmp/out.pcl"
}

# The output goes to a FIFO that this script reads: kesto is held in a
# write, well inside the file, while the file changes under it.
print_while_changing() {
  local change=$1
  make_lines "$tmp/input.txt" 200000
  mkfifo "$tmp/out.fifo"
  "$kesto" -o"$tmp/out.fifo" "$tmp/input.txt" >"$tmp/stdout" 2>"$tmp/stderr" &
  local pid=$!
  exec 3<"$tmp/out.fifo"
  dd bs=64k count=4 iflag=fullblock status=none <&3 >"$tmp/out.pcl"
  eval "$change"
  cat <&3 >>"$tmp/out.pcl"
  exec 3<&-
  wait "$pid"
  status=$?
}

case_input_truncated() {
  print_while_changing 'truncate -s 1000 "$tmp/input.txt"'
  expect_status 0
  expect_no_output_message
  expect_whole_job "$tmp/out.pcl"
  # The job stops short of the file's old end.
  [[ $(count_in "$tmp/out.pcl" 'line 00200000') == 0 ]] || fail "lines past the truncation were printed"
}

case_input_growing() {
  print_while_changing 'seq -f "added line %g" 1000 >>"$tmp/input.txt"'
  expect_status 0
  expect_no_output_message
  expect_whole_job "$tmp/out.pcl"
  [[ $(count_in "$tmp/out.pcl" 'line 00200000') == 1 ]] || fail "the last original line is missing"
  [[ $(count_in "$tmp/out.pcl" 'added line 1000') == 1 ]] || fail "the lines added while printing are missing"
}

# --- the output among the inputs -------------------------------------------

# kesto never destroys an input: an output that names a file an argument
# would print, by any path, is refused before it is opened.
case_output_is_input() {
  local how
  for how in same_path pattern hard_link symlink dot_path standard_input standard_output; do
    rm -rf "$tmp/case"
    mkdir "$tmp/case"
    printf 'precious\n' >"$tmp/case/v.c"
    local output=$tmp/case/v.c args=("$tmp/case/v.c")
    case $how in
      pattern) args=("$tmp/case/*.c") ;;
      hard_link) ln "$tmp/case/v.c" "$tmp/case/link.c" && output=$tmp/case/link.c ;;
      symlink) ln -s v.c "$tmp/case/sym.c" && output=$tmp/case/sym.c ;;
      dot_path) output=$tmp/case/../case/./v.c ;;
      standard_input) args=(-) ;;
      standard_output) output=- ;;
    esac
    status=0
    if [[ $how == standard_output ]]; then
      "$timeout" 60 "$kesto" -o"$output" "${args[@]}" >>"$tmp/case/v.c" 2>"$tmp/stderr" || status=$?
    else
      "$timeout" 60 "$kesto" -o"$output" "${args[@]}" <"$tmp/case/v.c" >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
    fi
    expect_status 1
    expect_line stderr "kesto: the output $output is also an input; nothing was written"
    [[ $(cat "$tmp/case/v.c") == precious ]] || fail "$how: the input was changed"
    ((failures)) && { echo "case: $how" >&2; return; }
  done
}

# --- signals ----------------------------------------------------------------

# A job written to a file keeps what was written when a signal ends the run,
# and the status says which signal. (The spooler's jobs are in the spooler
# tests: there nothing may print.)
case_interrupt_file_output() {
  local signal
  for signal in INT TERM HUP; do
    rm -f "$tmp/out.pcl"
    # More than the output buffer first, then a pause that the signal ends.
    env --default-signal=INT "$kesto" -o"$tmp/out.pcl" - >"$tmp/stdout" 2>"$tmp/stderr" \
      < <(make_lines /dev/stdout 20000; exec sleep 5 2>/dev/null) &
    local pid=$!
    sleep 0.5
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    expect_status $((128 + $(kill -l "$signal")))
    [[ -s $tmp/out.pcl && $(head -c 2 "$tmp/out.pcl" | od -An -c | tr -d ' ') == '033E' ]] ||
      fail "$signal: what was written is not kept"
    ((failures)) && return
  done
}

# --- the messages' own stream -------------------------------------------------

case_stdout_full() {
  echo text >"$tmp/a.txt"
  "$timeout" 60 "$kesto" -o"$tmp/out.pcl" "$tmp/a.txt" >/dev/full 2>"$tmp/stderr"
  status=$?
  expect_status 255
  expect_line stderr "kesto: error writing to standard output: No space left on device"
  expect_whole_job "$tmp/out.pcl"
  # The job itself on standard output: the job's write fails.
  "$timeout" 60 "$kesto" -o- "$tmp/a.txt" >/dev/full 2>"$tmp/stderr"
  status=$?
  expect_status 255
  expect_line stderr "kesto: error writing to standard output: No space left on device"
}

# --- large and odd contents ------------------------------------------------

case_sparse_file() {
  # Sparse zeros are ordinary bytes: 2 GiB makes some 26 million lines. The
  # sanitizer build is about five times slower, so it prints a smaller one.
  local size=2G
  [[ $build == sanitize ]] && size=256M
  truncate -s "$size" "$tmp/sparse.bin" || skip "cannot make a sparse file"
  { "$kesto" -o/dev/fd/3 "$tmp/sparse.bin" 3>&1 >"$tmp/stdout" 2>"$tmp/stderr"; } | tail -c 2 >"$tmp/end"
  status=${PIPESTATUS[0]}
  expect_status 0
  expect_line stdout "Now printing file: $tmp/sparse.bin"
  [[ $(od -An -c "$tmp/end" | tr -d ' ') == '033E' ]] || fail "the job does not end with ESC E"
}

case_long_line() {
  head -c 100000000 /dev/zero | tr '\0' x >"$tmp/line.txt"
  run -o"$tmp/out.pcl" -x "$tmp/line.txt"
  expect_status 0
  expect_whole_job "$tmp/out.pcl"
  # Every character arrives, 81 to an output line (no stamp, so the only
  # x's in the job are the file's).
  [[ $(tr -cd x <"$tmp/out.pcl" | wc -c) == 100000000 ]] || fail "characters of the line were lost"
  [[ $(count_in "$tmp/out.pcl" "$(printf 'x%.0s' {1..82})") == 0 ]] || fail "an output line holds more than 81"
}

case_every_byte() {
  # Every byte value, Ctrl-Z last so that nothing stops early.
  perl -e 'print map { chr } grep { $_ != 26 } 0 .. 255; print chr 26; print "after"' >"$tmp/bytes.bin"
  run -o"$tmp/out.pcl" -x "$tmp/bytes.bin"
  expect_status 0
  expect_whole_job "$tmp/out.pcl"
  # The file's bytes in order, apart from TAB, LF and FF (which become
  # spaces and line ends), are a subsequence of the job; bytes 128 to 255
  # and NUL appear nowhere in the PCL around them.
  perl -e '
    local $/; open my $f, "<", $ARGV[0] or die; my $pcl = <$f>;
    my $at = 0;
    for my $b (grep { $_ != 9 && $_ != 10 && $_ != 12 && $_ != 26 } 0 .. 255) {
      $at = index($pcl, chr $b, $at);
      die "byte $b missing\n" if $at < 0;
      $at++;
    }
    die "bytes after Ctrl-Z printed\n" if index($pcl, "after") >= 0;
    die "Ctrl-Z printed\n" if index($pcl, chr 26) >= 0;
  ' "$tmp/out.pcl" || fail "the bytes of the file did not all reach the job"
}

case_many_files() {
  mkdir "$tmp/many"
  for i in $(seq 3000); do echo "file $i" >"$tmp/many/f$i.txt"; done
  # Quoted, so that kesto's own search expands the pattern.
  run -o"$tmp/out.pcl" "$tmp/many/*.txt"
  expect_status 0
  expect_whole_job "$tmp/out.pcl"
  [[ $(grep -c '^Now printing file: ' "$tmp/stdout") == 3000 ]] || fail "not all 3000 files were printed"
  [[ $(count_in "$tmp/out.pcl" $'\033&a1G') == 3000 ]] || fail "not every file starts on a front side"
  # In byte order.
  diff <(sed -n 's/^Now printing file: //p' "$tmp/stdout") \
    <(printf '%s\n' "$tmp"/many/*.txt | LC_ALL=C sort) >/dev/null || fail "files not in byte order"
}

# All settings arithmetic is 16-bit; at the ends of the range it wraps and
# never overflows (the sanitizer build stops at any undefined behaviour).
# 70000 line ends carry the page number past 32767 where a half is short.
case_extreme_options() {
  {
    printf 'tab\there\f\fform feeds\r\n%0200d\n' 0
    seq 70000
  } >"$tmp/input.txt"
  local options
  # -p2 gives a half to every line, and so page numbers past 32767.
  for options in -p2 -p71 '-p0 -x' '-p0 -x -v' '-p1 -x -v' '-s -p66 -m7' '-a -p67' '-a -s -p64 -m0' -t-32768 -t32767 \
    -t-1 -m32767 -m-32768 '-m100 -v' -b-1 -b32767 -b-32768 '-p0x47 -m0x7fff -t-0x8000' '-i -p-32768 -m32767'; do
    # shellcheck disable=SC2086
    run -o"$tmp/out.pcl" $options "$tmp/input.txt"
    expect_status 0
    expect_no_output_message
    expect_whole_job "$tmp/out.pcl"
    ((failures)) && { echo "with options: $options" >&2; return; }
  done
  # A tab spacing of 0 has no tab stops: refused before the output opens.
  rm -f "$tmp/out.pcl"
  run -o"$tmp/out.pcl" -t0 "$tmp/input.txt"
  expect_status 1
  expect_line stderr "kesto: -t0: the spacing of tab stops must be a whole number other than 0 (a negative spacing counts as its magnitude)"
  [[ ! -e $tmp/out.pcl ]] || fail "the output was opened for a refused tab spacing"
  # So are print lengths that cannot be laid out, numbers beyond 16 bits and
  # an output without a name.
  local refusal length='the print length must be' fits='the number does not fit in 16 bits (-32768 to 32767)'
  for refusal in "-p-32768|kesto: -p-32768: $length 2 to 71 lines on letter paper" \
    "-p0|kesto: -p0: $length 2 to 71 lines on letter paper" \
    "-p72|kesto: -p72: $length 2 to 71 lines on letter paper" \
    "-p32767 -x|kesto: -p32767: $length 0 to 71 lines with -x on letter paper" \
    "-s -p67|kesto: -p67: $length 2 to 66 lines with -s on letter paper" \
    "-a -p68|kesto: -p68: $length 2 to 67 lines on A4 paper (-a)" \
    "-p65535|kesto: -p65535: $fits" "-t0x8000|kesto: -t0x8000: $fits" "-m-32769|kesto: -m-32769: $fits" \
    "-o|kesto: -o: the output needs a name: a file, a device, or PRN for the printer"; do
    rm -f "$tmp/out.pcl"
    # shellcheck disable=SC2086
    run -o"$tmp/out.pcl" ${refusal%%|*} "$tmp/input.txt"
    expect_status 1
    expect_line stderr "${refusal#*|}"
    [[ ! -e $tmp/out.pcl ]] || fail "the output was opened for ${refusal%%|*}"
    ((failures)) && return
  done
}

# --- names that look like format strings -----------------------------------

case_format_names() {
  local name='%s%n%x%d.txt'
  echo text >"$tmp/$name"
  run -o"$tmp/out.pcl" "$tmp/$name" "$tmp/%s%n*%p.none"
  expect_status 0
  expect_line stdout "Now printing file: $tmp/$name"
  expect_line stdout "File $tmp/%s%n*%p.none not found."
  # One sheet whose left half alone holds text and so the one footer.
  [[ $(count_in "$tmp/out.pcl" "File: $name") == 1 ]] || fail "the footer does not show the name as it is"
  run -o"$tmp/out.pcl" -m1 -n'%n%s tab' "$tmp/$name"
  expect_status 0
  [[ $(count_in "$tmp/out.pcl" '%n%s tab') == 1 ]] || fail "the tab does not show its name as it is"
  [[ $(count_in "$tmp/out.pcl" "File: $tmp/$name") -ge 1 || $(count_in "$tmp/out.pcl" "File: ${tmp:0:3}...") -ge 1 ]] ||
    fail "the footer does not show the path"
  run -o"$tmp/no/%s%n" "$tmp/$name"
  expect_status 1
  expect_line stdout "Error opening print device: $tmp/no/%s%n"
}

if ! declare -F "case_$case_name" >/dev/null; then
  echo "no such case: $case_name" >&2
  exit 2
fi
"case_$case_name"
if ((failures)); then
  show
  exit 1
fi
echo "ok: $case_name"
