#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The job through pipes and standard streams, as separate runs of the built
# program: -o- and names for standard output give a stream that holds the
# job and nothing else, - and <(command) read standard input and FIFOs.
# Usage: pipes_test.sh path/to/kesto
source "$(dirname "$0")/lib.sh"
set -o pipefail

make_work_dir
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM HUP
make_inputs
cd "$WORK/in" || exit 2

# The same run with the job written to a file by name: the reference.
"$KESTO_BIN" -o"$WORK/ref.pcl" small.txt big.txt >"$WORK/ref.out" 2>"$WORK/ref.err" || fail "reference run failed"
printf '\033E' >"$WORK/reset"

# A clean job stream: the reference's bytes, from ESC E to the closing reset,
# with every message on standard error, in the order the reference gave them
# on standard output.
expect_clean_stream() {  # TAG JOB_FILE STATUS
  [[ $3 == 0 ]] || fail "$1: exit status $3: $(head -c 600 "$WORK/$1.err")"
  expect_same_bytes "$1" "$2" "$WORK/ref.pcl"
  cmp -s <(head -c 2 "$2") "$WORK/reset" || fail "$1: the stream does not start with ESC E"
  cmp -s <(tail -c 2 "$2") "$WORK/reset" || fail "$1: the stream does not end with ESC E"
  cmp -s "$WORK/$1.err" "$WORK/ref.out" || fail "$1: the messages on stderr differ from the reference's on stdout"
}

# Each row: tag and how the job reaches the file $WORK/TAG.pcl.
while IFS='|' read -r tag how; do
  status=0
  case $how in
    dash-to-pipe) "$KESTO_BIN" -o- small.txt big.txt 2>"$WORK/$tag.err" | cat >"$WORK/$tag.pcl" || status=$? ;;
    dev-stdout-to-pipe) "$KESTO_BIN" -o/dev/stdout small.txt big.txt 2>"$WORK/$tag.err" | cat >"$WORK/$tag.pcl" || status=$? ;;
    dev-stdout-to-file) "$KESTO_BIN" -o/dev/stdout small.txt big.txt >"$WORK/$tag.pcl" 2>"$WORK/$tag.err" || status=$? ;;
    own-name-to-file) "$KESTO_BIN" -o"$WORK/$tag.pcl" small.txt big.txt >"$WORK/$tag.pcl" 2>"$WORK/$tag.err" || status=$? ;;
    fd-to-file) "$KESTO_BIN" -o/dev/fd/1 small.txt big.txt >"$WORK/$tag.pcl" 2>"$WORK/$tag.err" || status=$? ;;
  esac
  expect_clean_stream "$tag" "$WORK/$tag.pcl" "$status"
done <<'EOF_CASES'
dash_to_pipe|dash-to-pipe
dev_stdout_to_pipe|dev-stdout-to-pipe
dev_stdout_to_file|dev-stdout-to-file
own_name_to_file|own-name-to-file
fd_to_file|fd-to-file
EOF_CASES

# Standard output is written where it stands: appended to, not emptied.
printf 'kept\n' >"$WORK/appended.pcl"
"$KESTO_BIN" -o- small.txt big.txt >>"$WORK/appended.pcl" 2>"$WORK/appended.err" || fail "appended: exit status $?"
{ printf 'kept\n'; cat "$WORK/ref.pcl"; } >"$WORK/appended.expected"
expect_same_bytes appended "$WORK/appended.pcl" "$WORK/appended.expected"

# Standard input as a file argument: the same job as a file named stdin
# (the name the stamp shows), as text and as screens.
for mode in text screens; do
  options=()
  [[ $mode == screens ]] && options=(-s)
  cp small.txt stdin
  "$KESTO_BIN" "${options[@]}" -o"$WORK/stdin-$mode.ref" stdin >/dev/null 2>&1 || fail "stdin $mode: reference failed"
  rm stdin
  status=0
  cat small.txt | "$KESTO_BIN" "${options[@]}" -o"$WORK/stdin-$mode.pcl" - >"$WORK/stdin-$mode.out" 2>"$WORK/stdin-$mode.err" ||
    status=$?
  [[ $status == 0 ]] || fail "stdin $mode: exit status $status"
  expect_same_bytes "stdin $mode" "$WORK/stdin-$mode.pcl" "$WORK/stdin-$mode.ref"
  grep -qxF 'Now printing file: -' "$WORK/stdin-$mode.out" || fail "stdin $mode: standard input is not named -"
done

# Standard input read twice would be empty the second time: one - prints.
status=0
printf 'once\n' | "$KESTO_BIN" -o"$WORK/twice.pcl" - - >"$WORK/twice.out" 2>"$WORK/twice.err" || status=$?
[[ $status == 0 ]] || fail "twice: exit status $status"
[[ $(grep -c '^Now printing file: -$' "$WORK/twice.out") == 1 ]] || fail "twice: - was printed more than once"
grep -qxF 'kesto: -: standard input is printed once; this - is left out' "$WORK/twice.err" ||
  fail "twice: the second - is not reported: $(cat "$WORK/twice.err")"

# A FIFO named by <(command), and a pipe piped through -o- into another kesto.
status=0
"$KESTO_BIN" -o"$WORK/fifo.pcl" <(cat small.txt) >"$WORK/fifo.out" 2>"$WORK/fifo.err" || status=$?
[[ $status == 0 ]] || fail "fifo: exit status $status: $(cat "$WORK/fifo.err")"
grep -qE '^Now printing file: /dev/fd/[0-9]+$' "$WORK/fifo.out" || fail "fifo: not printed: $(cat "$WORK/fifo.out")"
grep -qaF 'after a form feed' "$WORK/fifo.pcl" || fail "fifo: the text is missing from the job"

status=0
"$KESTO_BIN" -x -o- small.txt 2>/dev/null | "$KESTO_BIN" -o"$WORK/chain.pcl" - >/dev/null 2>&1 || status=$?
[[ $status == 0 ]] && grep -qaF 'after a form feed' "$WORK/chain.pcl" || fail "chain: one kesto's job did not reach the next"

finish
