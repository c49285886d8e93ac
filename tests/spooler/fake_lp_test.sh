#!/usr/bin/env bash
# Printing through PRN with stand-in spoolers on PATH: what kesto hands to
# lp, and how it reports a spooler that cannot be started. (Spoolers that fail
# or stop reading are among the fault tests.)
# Usage: fake_lp_test.sh path/to/kesto
source "$(dirname "$0")/lib.sh"

make_work_dir
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM HUP
make_inputs
make_odd_inputs

# fake_lp NAME BODY: a directory holding an "lp" that runs BODY.
fake_lp() {
  mkdir -p "$WORK/$1"
  printf '#!/bin/sh\n%s\n' "$2" >"$WORK/$1/lp"
  chmod +x "$WORK/$1/lp"
}
fake_lp recorder 'printf "%s\n" "$@" >"$WORK/lp.args"; printf "%s\n" "$LPDEST" >"$WORK/lp.dest"; exec cat >"$WORK/lp.job"'
mkdir -p "$WORK/no_lp" "$WORK/unrunnable"
printf '#!/bin/sh\n' >"$WORK/unrunnable/lp"
chmod -x "$WORK/unrunnable/lp"
export WORK

# What lp receives: the fixed arguments only, the caller's environment, and
# the job's exact bytes, whatever the file names look like.
check_recorded_job() {  # TAG EXPECTED_JOB_FILE
  expect_status "$1" 0
  expect_empty "$1" err
  if [[ ! -f $WORK/lp.args ]]; then
    fail "$1: lp did not run"
    return
  fi
  if [[ $(<"$WORK/lp.args") != $'-s\n-o\nraw' ]]; then
    fail "$1: lp got the arguments [$(tr '\n' ' ' <"$WORK/lp.args")], expected [-s -o raw]"
  fi
  [[ $(<"$WORK/lp.dest") == chosen_queue ]] || fail "$1: LPDEST did not reach lp"
  expect_same_bytes "$1" "$WORK/lp.job" "$2"
  rm -f "$WORK/lp.args" "$WORK/lp.dest" "$WORK/lp.job"
}

# Each row: tag, the output option ("-" for none: the default output), input
# files. The reference job is the same run written to a file.
while IFS='|' read -r tag output files; do
  read -ra inputs <<<"$files"
  run_kesto "$tag.ref" -- "-o$WORK/$tag.ref.pcl" "${inputs[@]}"
  expect_status "$tag.ref" 0
  prn=()
  [[ $output != - ]] && prn=("$output")
  run_kesto "$tag" "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- "${prn[@]}" "${inputs[@]}"
  check_recorded_job "$tag" "$WORK/$tag.ref.pcl"
  expect_same_stream "$tag" "$tag.ref" out
done <<'EOF'
default_output|-|small.txt
lower_case_prn|-oprn|small.txt
mixed_case_prn|-oPrN|big.txt small.txt
EOF

run_kesto odd_names.ref -- "-o$WORK/odd_names.ref.pcl" "${ODD_NAMES[@]}"
expect_status odd_names.ref 0
run_kesto odd_names "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- "${ODD_NAMES[@]}"
check_recorded_job odd_names "$WORK/odd_names.ref.pcl"
expect_nothing_ran odd_names

# Started with SIGCHLD ignored (a disposition that survives exec), kesto must
# still learn how the spooler ended.
run_kesto sigchld_ignored --ignore-signal=CHLD "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- small.txt
check_recorded_job sigchld_ignored "$WORK/default_output.ref.pcl"

# No spooler to start: reported like any output that cannot be opened, with
# the output name as it was given.
for bin in no_lp unrunnable; do
  run_kesto "$bin.default" "PATH=$WORK/$bin" -- small.txt
  expect_status "$bin.default" 1
  expect_line "$bin.default" out "Error opening print device: PRN"
  run_kesto "$bin.prn" "PATH=$WORK/$bin" -- -oprn small.txt
  expect_status "$bin.prn" 1
  expect_line "$bin.prn" out "Error opening print device: prn"
done

finish
