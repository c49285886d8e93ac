#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Printing through PRN into a real CUPS server: a private scheduler, started
# here and stopped at exit, whose queues write each job to a file. A job must
# arrive byte for byte as the same job written with -o, under kesto's title
# and with the request id the scheduler gave it; a job cut short by a signal
# must neither print nor stay in the queue, and one cut short while lp sends
# it must not print.
# Usage: cups_test.sh path/to/kesto   (exit 77: CUPS is not installed)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scheduler.sh"
find_cups_tools || exit 77

make_work_dir
stop_server() {
  stop_scheduler
  rm -rf "$WORK"
}
trap stop_server EXIT
trap 'exit 1' INT TERM HUP
start_scheduler || exit 1

# The printers take PCL, as the device ID of their driver says: each job
# goes as it is.
write_ppd "$SERVER/passthrough.ppd" "MFG:Test;MDL:Passthrough;CMD:PJL,PCL;"
for queue in alpha beta; do
  add_queue "$queue" "file://$SERVER/out/$queue.pcl" "$SERVER/passthrough.ppd" || exit 1
done

# print_job TAG QUEUE [NAME=value ...] -- [argument ...]: prints through PRN
# and waits until the scheduler reports the new job completed.
print_job() {
  local tag=$1 queue=$2
  shift 2
  local before
  before=$(last_job_id)
  rm -f "$SERVER/out/$queue.pcl"
  run_kesto "$tag" "$@"
  wait_for_new_job "$tag" "$before" "$queue"
}

make_inputs
make_odd_inputs

# The job's title as the scheduler keeps it, in the job's control file.
expect_title() {  # TAG JOB TITLE
  grep -aqF -- "$3" "$(job_control_file "$2")" 2>/dev/null || fail "$1: job $2 is not titled '$3'"
}

# Each row: tag, queue, the variable that chooses it, the output option
# ("-" for none: the default output), input files, the title. The reference
# job is the same run written to a file.
while IFS='|' read -r tag queue variable output files title; do
  read -ra inputs <<<"$files"
  run_kesto "$tag.ref" -- "-o$WORK/$tag.ref.pcl" "${inputs[@]}"
  expect_status "$tag.ref" 0
  prn=()
  [[ $output != - ]] && prn=("$output")
  print_job "$tag" "$queue" "$variable" -- "${prn[@]}" "${inputs[@]}" || continue
  expect_status "$tag" 0
  if ((ASKS_SPOOLER)); then expect_empty "$tag" err; else expect_line "$tag" err "$NOT_ASKED"; fi
  job=$(last_job_id)
  expect_line "$tag" out "Request id: $queue-$job"
  grep -vxF "Request id: $queue-$job" "$WORK/$tag.out" | cmp -s - "$WORK/$tag.ref.out" ||
    fail "$tag: the messages differ from those of the same run to a file"
  expect_title "$tag" "$job" "$title"
  expect_same_bytes "$tag" "$SERVER/out/$queue.pcl" "$WORK/$tag.ref.pcl"
done <<'EOF'
default_output|alpha|LPDEST=alpha|-|small.txt|kesto: small.txt
lower_case_prn|beta|PRINTER=beta|-oprn|small.txt|kesto: small.txt
large_job|alpha|LPDEST=alpha|-oPRN|big.txt small.txt|kesto: big.txt and 1 more
EOF

run_kesto odd_names.ref -- "-o$WORK/odd_names.ref.pcl" "${ODD_NAMES[@]}"
expect_status odd_names.ref 0
if print_job odd_names alpha LPDEST=alpha -- "${ODD_NAMES[@]}"; then
  expect_status odd_names 0
  expect_same_bytes odd_names "$SERVER/out/alpha.pcl" "$WORK/odd_names.ref.pcl"
fi
expect_nothing_ran odd_names

# A signal while the job is made: nothing prints and nothing is queued, not
# even an empty job. Standard input keeps kesto at work until the signal.
for signal in INT TERM; do
  tag=cut_short_$signal
  before=$(last_job_id)
  rm -f "$SERVER/out/alpha.pcl"
  (cd "$WORK/in" && exec "$ENV" --default-signal=INT LPDEST=alpha "$KESTO_BIN" small.txt - \
    >"$WORK/$tag.out" 2>"$WORK/$tag.err") < <(cat "$WORK/in/big.txt"; exec sleep 3 2>/dev/null) &
  pid=$!
  sleep 0.5
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  [[ $status == "$expected" ]] || fail "$tag: exit status $status, expected $expected"
  sleep 1
  [[ $(last_job_id) == "$before" ]] || fail "$tag: a job reached the queue: $("$TIMEOUT" 10 lpstat -W all -o)"
  [[ -z $("$TIMEOUT" 10 lpstat -W not-completed -o 2>/dev/null) ]] || fail "$tag: a job is left in the queue"
  [[ ! -e $SERVER/out/alpha.pcl ]] || fail "$tag: something was printed"
done

# A signal while lp sends the job to the scheduler: kesto ends with it
# within a second, lp with it, and kesto says how far lp had come: the
# request id (lp finished in its moment of grace), which cancel takes back;
# or that the spooler may have the job, or a part of it; or, when lp had
# read none of it, that nothing will print, and then nothing prints: the
# request lp had opened stays empty until the scheduler aborts it.
seq 1 3000000 >"$WORK/in/huge.txt"
rm -f "$SERVER/out/alpha.pcl"
(cd "$WORK/in" && exec "$ENV" LPDEST=alpha "$KESTO_BIN" huge.txt >"$WORK/mid.out" 2>"$WORK/mid.err" </dev/null) &
pid=$!
lp_pid=
for _ in $(seq 1000); do
  lp_pid=$(pgrep -P "$pid" -x lp) && break
  sleep 0.01
done
[[ -n $lp_pid ]] || fail "mid_handover: lp never ran"
started=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
elapsed=$((($(date +%s%N) - started) / 1000000))
[[ $status == 143 ]] || fail "mid_handover: exit status $status, expected 143"
((elapsed < 1000)) || fail "mid_handover: kesto took $elapsed ms to end"
[[ -n $lp_pid ]] && kill -0 "$lp_pid" 2>/dev/null && fail "mid_handover: lp was left running"
echo "mid_handover: $(tail -n 1 "$WORK/mid.err")"
id=$(sed -n 's/.*accepted the job as \([^;]*\);.*/\1/p' "$WORK/mid.err")
if [[ -n $id ]]; then
  "$TIMEOUT" 10 cancel "$id" >/dev/null 2>&1 || fail "mid_handover: cancel $id did not take the job back"
elif grep -qE 'which it may have|it may print a part' "$WORK/mid.err"; then
  "$TIMEOUT" 10 cancel -a alpha >/dev/null 2>&1
else
  expect_line mid err "kesto: signal 15 ended the run before the print spooler had any of the job; nothing will print"
  deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)) && [[ -n $("$TIMEOUT" 10 lpstat -W not-completed -o 2>/dev/null) ]]; do
    sleep 0.5
  done
  [[ -z $("$TIMEOUT" 10 lpstat -W not-completed -o 2>/dev/null) ]] || fail "mid_handover: a request stayed in the queue"
  [[ ! -e $SERVER/out/alpha.pcl ]] || fail "mid_handover: something was printed"
fi

# A destination the spooler does not know: kesto asks before it sends,
# refuses it like an output that cannot be opened, and queues nothing.
# (Without asking, lp says why, and kesto fails.)
for input in small.txt big.txt; do
  tag=no_such_queue.$input
  before=$(last_job_id)
  run_kesto "$tag" LPDEST=no_such_queue -- "$input"
  if ((ASKS_SPOOLER)); then
    expect_status "$tag" 1
    expect_line "$tag" out "Error opening print device: PRN"
    expect_line "$tag" err "kesto: PRN: the print spooler has no queue no_such_queue (named by LPDEST)"
  else
    expect_status "$tag" 255
    expect_line_like "$tag" err '^lp: .*'
    expect_line_like "$tag" err '^kesto: error (writing to PRN: Broken pipe|closing PRN: the print spooler \(lp\) failed with exit status [0-9]+)$'
  fi
  [[ $(last_job_id) == "$before" ]] || fail "$tag: a job reached the queue"
done

finish
