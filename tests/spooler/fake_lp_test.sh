#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing through PRN with stand-in spoolers on PATH: what kesto hands to
# lp (the arguments, the title, the whole job) and what it passes back, how
# it reports a spooler that cannot be started, that a run which prints
# nothing never starts lp, and that an interrupted run leaves nothing to
# print. (Spoolers that fail, stop reading or never end are among the fault tests.)
# Usage: fake_lp_test.sh path/to/kesto
source "$(dirname "$0")/lib.sh"

make_work_dir
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM HUP
make_inputs
make_odd_inputs
# No scheduler answers here to say what a queue takes, and these cases are
# about the handover: kesto is told to send PCL (-fpcl), as it would to a
# PCL printer. The question itself is the subject of its own cases below.
export KESTO=-fpcl CUPS_SERVER=$WORK/no-scheduler.sock

# fake_lp NAME BODY: a directory holding an "lp" that runs BODY.
fake_lp() {
  mkdir -p "$WORK/$1"
  printf '#!/bin/sh\n%s\n' "$2" >"$WORK/$1/lp"
  chmod +x "$WORK/$1/lp"
}
fake_lp recorder 'printf "%s\n" "$@" >"$WORK/lp.args"; printf "%s\n" "$LPDEST" >"$WORK/lp.dest"; cat >"$WORK/lp.job"
sed -n "s/^SigIgn:[[:space:]]*//p" /proc/$$/status >"$WORK/lp.ignored"
echo "request id is chosen_queue-7 (1 file(s))"'
# One that says it was started, then takes its time: a signal can come while
# it holds the job.
fake_lp slow 'echo $$ >"$WORK/lp.started.new"; mv "$WORK/lp.started.new" "$WORK/lp.started"; sleep 1
cat >"$WORK/lp.job"; echo "request id is slow-1 (1 file(s))"'
mkdir -p "$WORK/no_lp" "$WORK/unrunnable" "$WORK/no_interpreter"
printf '#!/bin/sh\n' >"$WORK/unrunnable/lp"
chmod -x "$WORK/unrunnable/lp"
printf '#!/nonexistent/interpreter\n' >"$WORK/no_interpreter/lp"
chmod +x "$WORK/no_interpreter/lp"
export WORK

# What lp receives: the fixed arguments and the title only, the caller's
# environment, and the job's exact bytes, whatever the file names look
# like. kesto passes on the request id, just before its closing line.
check_recorded_job() {  # TAG EXPECTED_JOB_FILE TITLE
  expect_status "$1" 0
  expect_empty "$1" err
  if [[ ! -f $WORK/lp.args ]]; then
    fail "$1: lp did not run"
    return
  fi
  if [[ $(<"$WORK/lp.args") != "-t"$'\n'"$3"$'\n-o\nraw' ]]; then
    fail "$1: lp got the arguments [$(tr '\n' ' ' <"$WORK/lp.args")], expected [-t $3 -o raw]"
  fi
  [[ $(<"$WORK/lp.dest") == chosen_queue ]] || fail "$1: LPDEST did not reach lp"
  expect_same_bytes "$1" "$WORK/lp.job" "$2"
  [[ $(tail -n 2 "$WORK/$1.out" | head -n 1) == 'Request id: chosen_queue-7' ]] ||
    fail "$1: no request id before the closing line: $(tail -n 3 "$WORK/$1.out")"
  rm -f "$WORK/lp.args" "$WORK/lp.dest" "$WORK/lp.job"
}

# The messages are those of the same run to a file, with the request id.
expect_reference_messages() {  # TAG REFERENCE_TAG
  grep -vxF 'Request id: chosen_queue-7' "$WORK/$1.out" | cmp -s - "$WORK/$2.out" ||
    fail "$1: the messages differ from those of $2"
}

# Each row: tag, the output option ("-" for none: the default output), input
# files, the title. The reference job is the same run written to a file.
while IFS='|' read -r tag output files title; do
  read -ra inputs <<<"$files"
  run_kesto "$tag.ref" -- "-o$WORK/$tag.ref.pcl" "${inputs[@]}"
  expect_status "$tag.ref" 0
  prn=()
  [[ $output != - ]] && prn=("$output")
  run_kesto "$tag" "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- "${prn[@]}" "${inputs[@]}"
  check_recorded_job "$tag" "$WORK/$tag.ref.pcl" "$title"
  expect_reference_messages "$tag" "$tag.ref"
done <<'EOF'
default_output|-|small.txt|kesto: small.txt
lower_case_prn|-oprn|small.txt|kesto: small.txt
mixed_case_prn|-oPrN|big.txt small.txt|kesto: big.txt and 1 more
EOF

# lp ignores the signals sent to a whole group (HUP 1, INT 2, QUIT 3, TERM
# 15), so that Ctrl-C cannot cut it short while it sends the job; kesto
# decides when it ends. SIGPIPE (13), which kesto ignores, lp does not.
run_kesto dispositions "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- small.txt
ignored=$((16#$(cat "$WORK/lp.ignored" 2>/dev/null || echo 0)))
for signal in 1 2 3 15; do
  ((ignored >> (signal - 1) & 1)) || fail "dispositions: lp does not ignore signal $signal"
done
((ignored >> 12 & 1)) && fail "dispositions: lp ignores SIGPIPE"
rm -f "$WORK/lp.args" "$WORK/lp.dest" "$WORK/lp.job"

run_kesto odd_names.ref -- "-o$WORK/odd_names.ref.pcl" "${ODD_NAMES[@]}"
expect_status odd_names.ref 0
run_kesto odd_names "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- "${ODD_NAMES[@]}"
check_recorded_job odd_names "$WORK/odd_names.ref.pcl" "kesto: ${ODD_NAMES[0]} and 2 more"
expect_nothing_ran odd_names

# The spooler takes a title of UTF-8 without control characters: anything
# else in a name becomes '?'.
printf 'x\n' >"$WORK/in/$(printf 'caf\303\251 new\nline \377.txt')"
run_kesto odd_title.ref -- "-o$WORK/odd_title.ref.pcl" 'caf*'
run_kesto odd_title "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- 'caf*'
check_recorded_job odd_title "$WORK/odd_title.ref.pcl" "$(printf 'kesto: caf\303\251 new?line ?.txt')"

# The queue named with -q reaches lp as -d, behind the title.
run_kesto named_queue "PATH=$WORK/recorder:$PATH" -- -qchosen_queue small.txt
expect_status named_queue 0
[[ $(<"$WORK/lp.args") == "-t"$'\n'"kesto: small.txt"$'\n-d\nchosen_queue\n-o\nraw' ]] ||
  fail "named_queue: lp got the arguments [$(tr '\n' ' ' <"$WORK/lp.args")], expected [-t kesto: small.txt -d chosen_queue -o raw]"
expect_same_bytes named_queue "$WORK/lp.job" "$WORK/default_output.ref.pcl"

# Not told the route, kesto asks the spooler what the queue takes; with no
# scheduler to answer, it says so, and the job goes as PCL as it always has.
run_kesto no_scheduler KESTO= "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- small.txt
no_answer="kesto: the print spooler cannot say what queue chosen_queue takes: its scheduler at $CUPS_SERVER does not answer; the job goes as PCL, as it always has"
((ASKS_SPOOLER)) || no_answer=$NOT_ASKED
expect_line no_scheduler err "$no_answer"
[[ $(wc -l <"$WORK/no_scheduler.err") == 1 ]] || fail "no_scheduler: more than one line on stderr: $(cat "$WORK/no_scheduler.err")"
: >"$WORK/no_scheduler.err"
check_recorded_job no_scheduler "$WORK/default_output.ref.pcl" "kesto: small.txt"

# Started with SIGCHLD ignored (a disposition that survives exec), kesto must
# still learn how the spooler ended.
run_kesto sigchld_ignored --ignore-signal=CHLD "PATH=$WORK/recorder:$PATH" LPDEST=chosen_queue -- small.txt
check_recorded_job sigchld_ignored "$WORK/default_output.ref.pcl" "kesto: small.txt"

# No spooler to start: reported like any output that cannot be opened, with
# the output name as it was given, and the reason.
for bin in no_lp unrunnable; do
  run_kesto "$bin.default" "PATH=$WORK/$bin" -- small.txt
  expect_status "$bin.default" 1
  expect_line "$bin.default" out "Error opening print device: PRN"
  run_kesto "$bin.prn" "PATH=$WORK/$bin" -- -oprn small.txt
  expect_status "$bin.prn" 1
  expect_line "$bin.prn" out "Error opening print device: prn"
done
expect_line no_lp.default err "kesto: lp not found: install the CUPS client (cups-client) or write the job to a file with -o"
expect_line unrunnable.default err "kesto: PRN: lp: Permission denied"

# An lp that the system cannot start at the end: the reason from the
# started process, not an exit status that lp never gave.
run_kesto no_interpreter "PATH=$WORK/no_interpreter" -- small.txt
expect_status no_interpreter 255
expect_line no_interpreter err "kesto: error closing PRN: the print spooler (lp) could not be started: No such file or directory"

# Nothing printed, nothing sent: lp is never started, and the status is 1.
while IFS='|' read -r tag words; do
  read -ra arguments <<<"$words"
  rm -f "$WORK/lp.started"
  run_kesto "$tag" "PATH=$WORK/slow:$PATH" -- "${arguments[@]}"
  expect_status "$tag" 1
  expect_line "$tag" err "kesto: no file to print; nothing was written"
  [[ ! -e $WORK/lp.started ]] || fail "$tag: lp was started for a job that prints nothing"
done <<'EOF'
nothing_named|-d
nothing_found|missing.txt
nothing_matched|none*.txt -m1
EOF

# A signal while the job is made: lp is never started, and kesto ends with
# 128 + the signal's number. Standard input keeps kesto at work until then.
for signal in INT TERM HUP; do
  tag=cut_short_$signal
  rm -f "$WORK/lp.started"
  (cd "$WORK/in" && exec "$ENV" --default-signal=INT "PATH=$WORK/slow:$PATH" \
    "$KESTO_BIN" small.txt - >"$WORK/$tag.out" 2>"$WORK/$tag.err") < <(printf 'a line\n'; exec sleep 3 2>/dev/null) &
  pid=$!
  sleep 0.3
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  [[ $status == "$expected" ]] || fail "$tag: exit status $status, expected $expected"
  [[ ! -e $WORK/lp.started ]] || fail "$tag: lp was started for a job cut short"
done

# A signal once lp has the job, to kesto and to lp as Ctrl-C sends it: lp
# ignores it, kesto gives it half a second to finish and then ends it, and
# ends with the signal; lp had read none of the job, so kesto says nothing
# will print.
rm -f "$WORK/lp.started" "$WORK/lp.job"
(cd "$WORK/in" && exec "$ENV" --default-signal=INT "PATH=$WORK/slow:$PATH" "$KESTO_BIN" small.txt \
  >"$WORK/handover.out" 2>"$WORK/handover.err" </dev/null) &
pid=$!
for _ in $(seq 200); do
  [[ -s $WORK/lp.started ]] && break
  sleep 0.05
done
kill -INT "$pid" "$(cat "$WORK/lp.started")"
status=0
wait "$pid" || status=$?
[[ $status == 130 ]] || fail "handover: exit status $status, expected 130"
[[ ! -e $WORK/lp.job ]] || fail "handover: lp went on with the job"
expect_line handover err "kesto: signal 2 ended the run before the print spooler had any of the job; nothing will print"
grep -q '^Done:' "$WORK/handover.out" && fail "handover: a closing line for a job that was not queued"

finish
