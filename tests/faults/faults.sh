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
# No scheduler answers: a job for the spooler keeps its PCL, whatever this
# machine's own queues are.
export CUPS_SERVER=$tmp/no-scheduler.sock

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

# No new file of a run (.NAME.kesto-XXXXXX) is left in the directory.
expect_no_leftover() {
  local left
  left=$(find "$1" -maxdepth 1 -name '.*.kesto-*')
  [[ -z $left ]] || fail "a new file of the run was left behind: $left"
}

# The file holds what it held before the run: the text given.
expect_kept() {
  [[ -f $1 && $(cat "$1") == "$2" ]] || fail "$1 was not left as it was: $(head -c 80 "$1" 2>&1)"
}

# Waits until process $1 blocks opening a FIFO (a reader waiting for its
# writer, or the other way round).
await_fifo_open() {
  local i
  for i in $(seq 200); do
    [[ $(cat "/proc/$1/wchan" 2>/dev/null) == wait_for_partner ]] && return 0
    sleep 0.05
  done
  fail "process $1 never waited at a FIFO"
  return 1
}

# Waits for process $1 for at most $2 seconds, then kills it; its status
# lands in $status (137 when it had to be killed).
await_or_kill() {
  local pid=$1 i
  for i in $(seq $(($2 * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  status=0
  wait "$pid" || status=$?
}

# Milliseconds since some moment.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A file output's new file has no name while the job is written; without
# /proc/self/fd to name it later, it is made under its own name. Cases about
# file outputs run kesto both ways: "${runner[@]}" "$kesto" ... runs it the
# way $kind says, in the same process (the runner execs kesto), the named
# way with an empty directory over its /proc/PID/fd.
mkdir "$tmp/no-fds"
kinds=(nameless)
if unshare -m sh -c 'mount --bind "$0" /proc/$$/fd' "$tmp/no-fds" 2>/dev/null; then
  kinds+=(named)
fi
set_kind() {
  kind=$1
  runner=()
  [[ $kind == named ]] && runner=(unshare -m sh -c 'mount --bind "$0" /proc/$$/fd && exec "$@"' "$tmp/no-fds")
}
set_kind nameless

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
  for kind in "${kinds[@]}"; do
    set_kind "$kind"
    printf 'old job\n' >"$tmp/small/out.pcl"
    "${runner[@]}" "$kesto" -o"$tmp/small/out.pcl" "$tmp/big.txt" >"$tmp/stdout" 2>"$tmp/stderr"
    status=$?
    expect_status 255
    expect_line stderr "kesto: error writing to $tmp/small/out.pcl: No space left on device"
    expect_kept "$tmp/small/out.pcl" 'old job'
    expect_no_leftover "$tmp/small"
    ((failures)) && { echo "a $kind new file" >&2; return; }
  done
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
  printf 'old job\n' >"$tmp/out.pcl"
  # The limit is in blocks of 1024 bytes; SIGXFSZ ignored turns the signal
  # into the write error EFBIG.
  bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' limit "$kesto" -o"$tmp/out.pcl" "$tmp/big.txt" \
    >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 255
  expect_line stderr "kesto: error writing to $tmp/out.pcl: File too large"
  expect_kept "$tmp/out.pcl" 'old job'
  expect_no_leftover "$tmp"
  # Not ignored, SIGXFSZ ends the run, and the new file goes with it.
  bash -c 'ulimit -f 64; exec "$@"' limit "$kesto" -o"$tmp/out.pcl" "$tmp/big.txt" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status $((128 + $(kill -l XFSZ)))
  expect_kept "$tmp/out.pcl" 'old job'
  expect_no_leftover "$tmp"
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
  expect_line stderr "kesto: error writing to PRN: No space left on device (in the job's temporary file in TMPDIR=$tmp/small)"
  [[ ! -e $tmp/bin/lp.ran ]] || fail "lp was given a job that did not fit"
}

# A TMPDIR where no file can be made is named as the reason, before any
# file is read, and lp never runs.
case_spooler_temporary_unusable() {
  fake_lp 'cat >/dev/null; touch "$0.ran"'
  echo text >"$tmp/a.txt"
  echo file >"$tmp/a-file"
  local dir reason
  for dir in "$tmp/missing|No such file or directory" "$tmp/a-file|Not a directory"; do
    reason=${dir#*|}
    dir=${dir%%|*}
    TMPDIR=$dir PATH=$tmp/bin:$PATH run "$tmp/a.txt"
    expect_status 1
    expect_line stdout "Error opening print device: PRN"
    expect_line stderr "kesto: PRN: no temporary file for the job in TMPDIR=$dir: $reason"
    grep -q 'Now printing' "$tmp/stdout" && fail "a file was printed without an output"
    [[ ! -e $tmp/bin/lp.ran ]] || fail "lp ran without a job"
    ((failures)) && return
  done
}

# lp that holds the job and never ends: each signal that ends a run ends
# kesto within a second, with lp, and kesto says whether the spooler had
# accepted the job. The stand-in is the process kesto started (exec), so
# that a process left running is lp itself.
case_spooler_hung() {
  echo text >"$tmp/a.txt"
  local accepted signal pid started elapsed
  for accepted in no yes; do
    if [[ $accepted == yes ]]; then
      fake_lp 'echo $$ >"$0.pid.new"; cat >/dev/null; echo "request id is hung-7 (1 file(s))"
mv "$0.pid.new" "$0.pid"; exec sleep 30'
    else
      fake_lp 'echo $$ >"$0.pid.new"; mv "$0.pid.new" "$0.pid"; exec sleep 30'
    fi
    for signal in INT TERM HUP QUIT; do
      rm -f "$tmp/bin/lp.pid"
      env --default-signal=INT,QUIT PATH="$tmp/bin:$PATH" "$kesto" "$tmp/a.txt" >"$tmp/stdout" 2>"$tmp/stderr" &
      pid=$!
      for _ in $(seq 200); do
        [[ -s $tmp/bin/lp.pid ]] && break
        sleep 0.05
      done
      # lp's answer travels through a pipe; kesto reads it as it comes.
      sleep 0.2
      started=$(now_ms)
      kill -"$signal" "$pid"
      await_or_kill "$pid" 5
      elapsed=$(($(now_ms) - started))
      expect_status $((128 + $(kill -l "$signal")))
      ((elapsed < 1000)) || fail "kesto took $elapsed ms to end"
      if kill -0 "$(cat "$tmp/bin/lp.pid")" 2>/dev/null; then
        kill -KILL "$(cat "$tmp/bin/lp.pid")"
        fail "lp was left running"
      fi
      if [[ $accepted == yes ]]; then
        expect_line stdout "Request id: hung-7"
        expect_line stderr "kesto: signal $(kill -l "$signal") ended the run after the print spooler accepted the job as hung-7; \"cancel hung-7\" takes it back"
      else
        expect_line stderr "kesto: signal $(kill -l "$signal") ended the run before the print spooler had any of the job; nothing will print"
      fi
      ((failures)) && { echo "SIG$signal, accepted: $accepted" >&2; return; }
    done
  done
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
  # Standard input that is a directory is refused the same way, and takes
  # no paper.
  run -o"$tmp/out.pcl" - "$tmp/b.txt" <"$tmp/dir"
  expect_status 0
  expect_line stdout "File - not found."
  expect_line stderr "kesto: -: is a directory"
  expect_line stdout "Done: 1 sheet on 1 leaf of paper."
  rm -f "$tmp/out.pcl"
  run -o"$tmp/out.pcl" - <"$tmp/dir"
  expect_status 1
  expect_line stderr "kesto: no file to print; nothing was written"
  [[ ! -e $tmp/out.pcl ]] || fail "the output was opened for a directory on standard input"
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
# names, by any path, is refused before it is opened. A pattern that matches
# the output leaves it out, with a note: here it matches nothing else, so
# nothing is written.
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
    if [[ $how == pattern ]]; then
      expect_line stderr "kesto: $tmp/case/v.c: is this job's output; left out of the pattern ${args[0]}"
      expect_line stderr "kesto: no file to print; nothing was written"
    else
      expect_line stderr "kesto: the output $output is also an input; nothing was written"
    fi
    [[ $(cat "$tmp/case/v.c") == precious ]] || fail "$how: the input was changed"
    ((failures)) && { echo "case: $how" >&2; return; }
  done
  # The second run of kesto -oout.pcl 'DIR/*' meets the first run's job: it
  # is left out of the pattern, with a note, and written anew.
  rm -rf "$tmp/case"
  mkdir "$tmp/case"
  printf 'text\n' >"$tmp/case/a.txt"
  run -o"$tmp/case/out.pcl" "$tmp/case/*"
  expect_status 0
  run -o"$tmp/case/out.pcl" "$tmp/case/*"
  expect_status 0
  expect_line stderr "kesto: $tmp/case/out.pcl: is this job's output; left out of the pattern $tmp/case/*"
  expect_line stdout "Now printing file: $tmp/case/a.txt"
  expect_whole_job "$tmp/case/out.pcl"
  [[ $(count_in "$tmp/case/out.pcl" $'\033E') == 2 ]] || fail "the first run's job was printed in the second"
}

# --- outputs that are files ------------------------------------------------

# A file output is written beside its name and takes the name when the job
# is whole: a link planted at the name after kesto's check (kesto waits at a
# FIFO given first) is replaced, and the file it led to is not touched.
case_output_raced_link() {
  local how pid
  for kind in "${kinds[@]}"; do
    set_kind "$kind"
    for how in hard symbolic; do
      rm -rf "$tmp/race"
      mkdir "$tmp/race"
      printf 'precious\n' >"$tmp/race/victim.txt"
      cp "$tmp/race/victim.txt" "$tmp/victim.copy"
      mkfifo "$tmp/race/gate"
      "${runner[@]}" "$kesto" -o"$tmp/race/out.pcl" "$tmp/race/gate" "$tmp/race/victim.txt" >"$tmp/stdout" 2>"$tmp/stderr" &
      pid=$!
      await_fifo_open "$pid" || return
      if [[ $how == hard ]]; then ln "$tmp/race/victim.txt" "$tmp/race/out.pcl"; else ln -s victim.txt "$tmp/race/out.pcl"; fi
      printf 'through the gate\n' >"$tmp/race/gate"
      await_or_kill "$pid" 20
      expect_status 0
      cmp -s "$tmp/race/victim.txt" "$tmp/victim.copy" || fail "$how link: the file behind it was changed"
      [[ -f $tmp/race/out.pcl && ! -L $tmp/race/out.pcl && $(stat -c %h "$tmp/race/victim.txt") == 1 ]] ||
        fail "$how link: the link at the name was not replaced"
      expect_whole_job "$tmp/race/out.pcl"
      [[ $(count_in "$tmp/race/out.pcl" precious) == 1 ]] || fail "$how link: the victim is not printed once"
      ((failures)) && { echo "a $kind new file" >&2; return; }
    done
  done
}

# The job's own new file, linked in as an input after the search, is never
# read: it would grow as it is read, without end. (Only a named new file
# can be linked in; a nameless one is reached by no other user's path.)
case_output_read_back() {
  [[ " ${kinds[*]} " == *" named "* ]] || skip "no way to make kesto name its new file here"
  set_kind named
  mkdir "$tmp/back"
  printf 'b\n' >"$tmp/back/b.txt"
  mkfifo "$tmp/back/gate"
  "${runner[@]}" "$kesto" -o"$tmp/back/out.pcl" "$tmp/back/gate" "$tmp/back/b.txt" >"$tmp/stdout" 2>"$tmp/stderr" &
  local pid=$! new=
  exec 3>"$tmp/back/gate"
  # The output opens once the first file has given its first bytes.
  printf 'gate\n' >&3
  for _ in $(seq 200); do
    new=$(find "$tmp/back" -name '.out.pcl.kesto-*' | head -n 1)
    [[ -n $new ]] && break
    sleep 0.05
  done
  [[ -n $new ]] || fail "no new file beside the output"
  ln -f "$new" "$tmp/back/b.txt"
  # More than a piece of the job, so that the new file holds bytes to read.
  make_lines /dev/stdout 20000 >&3
  exec 3>&-
  await_or_kill "$pid" 20
  expect_status 0
  expect_line stdout "Error opening file: $tmp/back/b.txt."
  expect_line stderr "kesto: $tmp/back/b.txt: is the output being written; left out"
  expect_whole_job "$tmp/back/out.pcl"
}

# Two runs on one name: the name ends with one whole job, never a mix.
case_output_two_runs() {
  make_lines "$tmp/a.txt" 40000
  seq -f 'the other job, line %g' 60000 >"$tmp/b.txt"
  run -o"$tmp/a.pcl" "$tmp/a.txt"
  run -o"$tmp/b.pcl" "$tmp/b.txt"
  local round
  for kind in "${kinds[@]}"; do
    set_kind "$kind"
    for round in 1 2 3 4 5; do
      "${runner[@]}" "$kesto" -o"$tmp/out.pcl" "$tmp/a.txt" >/dev/null 2>&1 &
      "${runner[@]}" "$kesto" -o"$tmp/out.pcl" "$tmp/b.txt" >/dev/null 2>&1 &
      wait
      cmp -s "$tmp/out.pcl" "$tmp/a.pcl" || cmp -s "$tmp/out.pcl" "$tmp/b.pcl" ||
        fail "round $round: the output is neither job"
      expect_no_leftover "$tmp"
      ((failures)) && { echo "a $kind new file" >&2; return; }
    done
  done
}

# A signal at any moment leaves the old file or the whole new job, and
# nothing beside it.
case_output_signal_any_moment() {
  make_lines "$tmp/big.txt" 200000
  local started
  for kind in "${kinds[@]}"; do
    set_kind "$kind"
    started=$(now_ms)
    "${runner[@]}" "$kesto" -o"$tmp/new.pcl" "$tmp/big.txt" >/dev/null 2>&1
    # The moments spread over twice the run's time, its start and end among
    # them.
    local span=$((2 * ($(now_ms) - started) + 2)) round signal pid delay signals=(INT TERM HUP QUIT) old=0 new=0
    for round in $(seq 40); do
      printf 'old job\n' >"$tmp/out.pcl"
      signal=${signals[RANDOM % 4]}
      delay=$((RANDOM % span))
      env --default-signal=INT,QUIT "${runner[@]}" "$kesto" -o"$tmp/out.pcl" "$tmp/big.txt" >/dev/null 2>&1 &
      pid=$!
      sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
      kill -"$signal" "$pid" 2>/dev/null
      wait "$pid"
      if cmp -s "$tmp/out.pcl" "$tmp/new.pcl"; then
        new=$((new + 1))
      elif [[ $(cat "$tmp/out.pcl") == 'old job' ]]; then
        old=$((old + 1))
      else
        fail "round $round, SIG$signal: the output is neither the old file nor the new job"
      fi
      expect_no_leftover "$tmp"
      ((failures)) && { echo "a $kind new file" >&2; return; }
    done
    echo "a $kind new file: the old file kept $old times, the new job $new times"
  done
}

# A signal part of the way: the file is left as it was, and the new one,
# there until then, goes.
# Whether process $1 holds open a file in $tmp, other than the messages,
# that has more than 1 KiB in it.
holds_new_file() {
  local fd target
  for fd in /proc/"$1"/fd/*; do
    target=$(readlink "$fd")
    [[ $target == "$tmp"/* && $target != "$tmp"/std* && $(stat -L -c %s "$fd" 2>/dev/null) -gt 1024 ]] && return 0
  done
  return 1
}

case_interrupt_file_output() {
  local signal pid
  for kind in "${kinds[@]}"; do
    set_kind "$kind"
    for signal in INT TERM HUP QUIT; do
      printf 'old job\n' >"$tmp/out.pcl"
      # More than the output buffer first, then a pause that the signal ends.
      env --default-signal=INT,QUIT "${runner[@]}" "$kesto" -o"$tmp/out.pcl" - >"$tmp/stdout" 2>"$tmp/stderr" \
        < <(make_lines /dev/stdout 20000; exec sleep 5 2>/dev/null) &
      pid=$!
      sleep 0.5
      # The job's start is written: to a file kesto holds open, named or not.
      holds_new_file "$pid" || fail "$signal: kesto holds no new file with the job's start"
      kill -"$signal" "$pid"
      status=0
      wait "$pid" || status=$?
      expect_status $((128 + $(kill -l "$signal")))
      expect_kept "$tmp/out.pcl" 'old job'
      expect_no_leftover "$tmp"
      ((failures)) && { echo "SIG$signal, a $kind new file" >&2; return; }
    done
  done
}

# The new file has the permissions of the one it replaces, or 0666 less the
# umask.
case_output_modes() {
  echo text >"$tmp/a.txt"
  for kind in "${kinds[@]}"; do
    set_kind "$kind"
    rm -f "$tmp/new.pcl"
    (umask 027 && "${runner[@]}" "$kesto" -o"$tmp/new.pcl" "$tmp/a.txt" >/dev/null 2>&1)
    [[ $(stat -c %a "$tmp/new.pcl") == 640 ]] || fail "$kind: a new file has mode $(stat -c %a "$tmp/new.pcl"), not 640"
    printf 'old job\n' >"$tmp/kept.pcl"
    chmod 604 "$tmp/kept.pcl"
    (umask 077 && "${runner[@]}" "$kesto" -o"$tmp/kept.pcl" "$tmp/a.txt" >/dev/null 2>&1)
    [[ $(stat -c %a "$tmp/kept.pcl") == 604 ]] || fail "$kind: a replaced file has mode $(stat -c %a "$tmp/kept.pcl"), not 604"
    expect_whole_job "$tmp/kept.pcl"
  done
}

# A file its user may not write is not replaced either, even where the
# directory would let it.
case_output_read_only() {
  need_nobody
  chmod 777 "$tmp"
  echo text >"$tmp/a.txt"
  chmod 644 "$tmp/a.txt"
  printf 'old job\n' >"$tmp/out.pcl"
  chmod 444 "$tmp/out.pcl"
  as_nobody "$kesto" -o"$tmp/out.pcl" "$tmp/a.txt" >"$tmp/stdout" 2>"$tmp/stderr"
  status=$?
  expect_status 1
  expect_line stderr "kesto: $tmp/out.pcl: Permission denied"
  expect_kept "$tmp/out.pcl" 'old job'
  expect_no_leftover "$tmp"
}

# Devices, FIFOs and descriptors are written as they stand: no new file.
case_output_as_it_stands() {
  echo text >"$tmp/a.txt"
  run -o"$tmp/ref.pcl" "$tmp/a.txt"
  "$kesto" -o/dev/fd/3 "$tmp/a.txt" 3>"$tmp/fd3.pcl" >/dev/null 2>&1
  cmp -s "$tmp/fd3.pcl" "$tmp/ref.pcl" || fail "/dev/fd/3 to a file did not get the job"
  mkfifo "$tmp/fifo"
  cat "$tmp/fifo" >"$tmp/fifo.pcl" &
  run -o"$tmp/fifo" "$tmp/a.txt"
  wait
  expect_status 0
  cmp -s "$tmp/fifo.pcl" "$tmp/ref.pcl" || fail "the FIFO did not get the job"
  run -o/dev/null "$tmp/a.txt"
  expect_status 0
  expect_no_leftover "$tmp"
  expect_no_leftover /dev
}

# --- standard descriptors ------------------------------------------------------

# Closed standard descriptors are opened on /dev/null first: the output,
# the spooler's job among them, never takes their place, and the job is that
# of a normal run, byte for byte.
case_closed_descriptors() {
  echo text >"$tmp/a.txt"
  fake_lp 'cat >"$0.job"'
  run -o"$tmp/ref.pcl" "$tmp/a.txt" "$tmp/nosuch.txt"
  expect_status 0
  local how
  for how in '>&- 2>&-' '<&- 2>&-' '<&- >&- 2>&-'; do
    rm -f "$tmp/out.pcl" "$tmp/bin/lp.job"
    status=0
    eval '"$kesto" -o"$tmp/out.pcl" "$tmp/a.txt" "$tmp/nosuch.txt"' "$how" >/dev/null 2>&1 </dev/null || status=$?
    expect_status 0
    cmp -s "$tmp/out.pcl" "$tmp/ref.pcl" || fail "$how: the job differs from a normal run's"
    status=0
    eval 'PATH="$tmp/bin:$PATH" "$kesto" "$tmp/a.txt" "$tmp/nosuch.txt"' "$how" >/dev/null 2>&1 </dev/null ||
      status=$?
    expect_status 0
    cmp -s "$tmp/bin/lp.job" "$tmp/ref.pcl" || fail "$how: the spooler's job differs from a normal run's"
    ((failures)) && { echo "with $how" >&2; return; }
  done
}

# --- the messages' own stream -------------------------------------------------

# Messages are written line by line: what was said before a signal stays
# in the log or the pipe.
case_messages_kept_on_signal() {
  echo t >"$tmp/t.txt"
  echo s >"$tmp/s.txt"
  mkfifo "$tmp/slow.fifo"
  # A writer that holds the FIFO open and writes nothing: kesto waits in
  # its read until the signal comes.
  sleep 10 >"$tmp/slow.fifo" &
  local writer=$! pid reader how file
  local args=(-o"$tmp/job.pcl" "$tmp/t.txt" "$tmp/s.txt" "$tmp/slow.fifo")
  for how in log pipe; do
    rm -f "$tmp/kesto.pid"
    if [[ $how == log ]]; then
      "$kesto" "${args[@]}" >"$tmp/log" 2>&1 &
      echo $! >"$tmp/kesto.pid"
      reader=$!
    else
      { "$kesto" "${args[@]}" 2>&1 & echo $! >"$tmp/kesto.pid"; wait; } | cat >"$tmp/log" &
      reader=$!
    fi
    for _ in $(seq 100); do
      [[ -s $tmp/kesto.pid ]] && break
      sleep 0.05
    done
    pid=$(cat "$tmp/kesto.pid")
    sleep 1
    kill -TERM "$pid"
    status=0
    wait "$reader" || status=$?
    [[ $how == log ]] && expect_status 143
    # The FIFO has given nothing yet: kesto waits for its first bytes before
    # it names it, as an empty file is not printed.
    for file in t.txt s.txt; do
      grep -qxF "Now printing file: $tmp/$file" "$tmp/log" || fail "$how: the line for $file was lost: $(cat "$tmp/log")"
    done
    ((failures)) && break
  done
  kill "$writer" 2>/dev/null
}

# The job is not written to a terminal: a reason, status 1, nothing else.
case_terminal_refused() {
  command -v script >/dev/null || skip "script(1), which gives kesto a terminal, is missing"
  echo text >"$tmp/a.txt"
  script -qec "$kesto -o- $tmp/a.txt" /dev/null >"$tmp/tty" 2>&1 </dev/null
  status=$?
  expect_status 1
  tr -d '\r' <"$tmp/tty" >"$tmp/stderr"
  expect_line stderr "kesto: -o-: standard output is a terminal; the job is written only to a file, a device or a pipe"
  [[ $(count_in "$tmp/tty" $'\033E') == 0 ]] || fail "the job reached the terminal"
}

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
  # Every byte value, then a Ctrl-Z before text, which prints, and one
  # before nothing but line ends, the end-of-file mark, which does not.
  perl -e 'print map { chr } grep { $_ != 26 } 0 .. 255; print chr 26; print "after"; print chr 26, "\r\n"' >"$tmp/bytes.bin"
  run -o"$tmp/out.pcl" -x "$tmp/bytes.bin"
  expect_status 0
  expect_whole_job "$tmp/out.pcl"
  # The file's bytes in order, apart from TAB, LF and FF (which become
  # spaces and line ends), are a subsequence of the job; bytes 128 to 255
  # and NUL appear nowhere in the PCL around them. The Ctrl-Z before text
  # goes out as transparent print data, a glyph; the mark not at all.
  perl -e '
    local $/; open my $f, "<", $ARGV[0] or die; my $pcl = <$f>;
    my $at = 0;
    for my $b (grep { $_ != 9 && $_ != 10 && $_ != 12 && $_ != 26 } 0 .. 255) {
      $at = index($pcl, chr $b, $at);
      die "byte $b missing\n" if $at < 0;
      $at++;
    }
    my $glyph = index($pcl, "\033&p1X" . chr(26), $at);
    die "the text after a Ctrl-Z is lost\n" if $glyph < 0 || index($pcl, "fter", $glyph) < 0;
    my $ctrl_z = () = $pcl =~ /\x1a/g;
    die "the end-of-file mark printed\n" if $ctrl_z != 1;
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
  for options in -p2 -p71 '-p0 -x' '-p0 -x -v' '-p1 -x -v' '-s -p66 -m6' '-a -p67' '-a -s -p64 -m0' -t-32768 -t32767 \
    -t-1 -m-1 '-m6 -v' -b-1 -b32767 -b-32768 '-p0x47 -m0x6 -t-0x8000' '-i -p-32768 -m32767'; do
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
  # So are print lengths that cannot be laid out, numbers beyond 16 bits,
  # tab places beyond the six and an output without a name.
  local refusal length='the print length must be' fits='the number does not fit in 16 bits (-32768 to 32767)'
  local tab_place="the first tab's place must be 0 to 6, or -1 for no tabs"
  for refusal in "-p-32768|kesto: -p-32768: $length 2 to 71 lines on letter paper" \
    "-p0|kesto: -p0: $length 2 to 71 lines on letter paper" \
    "-p72|kesto: -p72: $length 2 to 71 lines on letter paper" \
    "-p32767 -x|kesto: -p32767: $length 0 to 71 lines with -x on letter paper" \
    "-s -p67|kesto: -p67: $length 2 to 66 lines with -s on letter paper" \
    "-a -p68|kesto: -p68: $length 2 to 67 lines on A4 paper (-a)" \
    "-p65535|kesto: -p65535: $fits" "-t0x8000|kesto: -t0x8000: $fits" "-m-32769|kesto: -m-32769: $fits" \
    "-m32767|kesto: -m32767: $tab_place" "-m-32768|kesto: -m-32768: $tab_place" \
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
