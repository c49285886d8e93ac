#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Which language a job goes in, through real components on loopback: a
# private scheduler with a PCL printer (a queue whose driver names PCL in
# its device ID and which writes what it gets to a file) and a printer that
# takes only PDF and PWG raster (ippeveprinter, set up as a driverless
# queue). ippeveprinter registers itself over DNS-SD, so a D-Bus system bus
# and avahi-daemon are started here where none answers. Everything started
# here is stopped at exit.
#   To the PCL printer: the bytes of the same job written with -o.
#   To the PDF printer: a PDF with one page per sheet (two per leaf in
#   duplex) whose text is that of kesto-preview's PDF of the same job, with
#   the sides, paper and paper source the PCL job selects.
# Then the forced routes, and each failure with its message and status.
# Usage: route_test.sh path/to/kesto   (exit 77: a tool is missing)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/scheduler.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}
((ASKS_SPOOLER)) || skip "this kesto was built without libcups2-dev and asks the spooler nothing"
find_cups_tools || exit 77
for tool in ippeveprinter pdftotext pdfinfo strings; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x /usr/lib/cups/filter/pdftopdf ]] || skip "cups-filters is not installed"
PREVIEW=$(dirname "$KESTO_BIN")/kesto-preview
[[ -x $PREVIEW ]] || skip "kesto-preview is not built"
printf '\033Ex\f\033E' | "$PREVIEW" --pdf -o - - >/dev/null 2>&1 || skip "kesto-preview makes no PDF (no cairo)"
SBIN=$PATH:/usr/sbin:/usr/local/sbin
CUPSDISABLE=$(PATH=$SBIN command -v cupsdisable) && CUPSREJECT=$(PATH=$SBIN command -v cupsreject) ||
  skip "cupsdisable or cupsreject is not installed"

make_work_dir
DBUS_PID= AVAHI_PID= PRINTER_PID=
stop_all() {
  stop_scheduler
  stop_process "$PRINTER_PID"
  stop_process "$AVAHI_PID"
  stop_process "$DBUS_PID"
  rm -rf "$WORK"
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP

# --- DNS-SD for ippeveprinter ------------------------------------------------

avahi_answers() {
  "$TIMEOUT" 5 dbus-send --system --print-reply --dest=org.freedesktop.Avahi / \
    org.freedesktop.Avahi.Server.GetVersionString >/dev/null 2>&1
}

# A bus of our own, which lets anyone own and call anything, and an
# avahi-daemon on it for loopback alone. Where this shell may make a mount
# namespace, the daemon's pid file lies in a directory of its own there, so
# that it never meets another avahi-daemon's.
start_dns_sd() {
  command -v dbus-daemon >/dev/null && command -v dbus-send >/dev/null || skip "dbus is not installed"
  local avahi
  avahi=$(PATH=$SBIN command -v avahi-daemon) || skip "avahi-daemon is not installed"
  cat >"$WORK/dbus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$WORK/dbus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
  "${PDEATHSIG[@]}" dbus-daemon --config-file="$WORK/dbus.conf" --nofork --nopidfile \
    >"$WORK/dbus.log" 2>&1 </dev/null &
  DBUS_PID=$!
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/dbus.sock
  printf '[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[wide-area]\nenable-wide-area=no\n' \
    >"$WORK/avahi.conf"
  printf '[publish]\npublish-hinfo=no\npublish-workstation=no\n' >>"$WORK/avahi.conf"
  local own_run=()
  if mkdir -p /run/avahi-daemon 2>/dev/null && unshare --mount --propagation private true 2>/dev/null; then
    own_run=(unshare --mount --propagation private sh -c 'mount -t tmpfs kesto-avahi /run/avahi-daemon && exec "$@"' sh)
  fi
  for _ in $(seq 50); do [[ -S $WORK/dbus.sock ]] && break; sleep 0.1; done
  "${PDEATHSIG[@]}" "${own_run[@]}" "$avahi" -f "$WORK/avahi.conf" --no-drop-root --no-chroot --no-rlimits \
    >"$WORK/avahi.log" 2>&1 </dev/null &
  AVAHI_PID=$!
  for _ in $(seq 100); do
    avahi_answers && return 0
    kill -0 "$AVAHI_PID" 2>/dev/null || break
    sleep 0.1
  done
  skip "avahi-daemon does not start here: $(tail -n 3 "$WORK/avahi.log")"
}

# A loopback port that nothing listens on.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}

avahi_answers || start_dns_sd
start_scheduler || exit 1

RECEIVED=$WORK/received
mkdir -p "$RECEIVED"
PRINTER_PORT=$(free_port) && DEAD_PORT=$(free_port) || { fail "no free loopback port"; exit 1; }
"${PDEATHSIG[@]}" ippeveprinter -2 -k -n localhost -p "$PRINTER_PORT" -f application/pdf,image/pwg-raster \
  -d "$RECEIVED" -m "PDF only" "kesto test printer $$" >"$WORK/ippeveprinter.log" 2>&1 </dev/null &
PRINTER_PID=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PRINTER_PORT") 2>/dev/null && break
  kill -0 "$PRINTER_PID" 2>/dev/null || { fail "ippeveprinter ended: $(cat "$WORK/ippeveprinter.log")"; exit 1; }
  sleep 0.1
done

# The PCL printer also takes PDF and passes it on, so that a job forced to
# PDF shows in its file; "silent" does not say what its printer reads.
write_ppd "$SERVER/pcl.ppd" "MFG:Test;MDL:PCL Laser;CMD:PJL,PCL;" pdf
write_ppd "$SERVER/silent.ppd"
for queue in pcl stopped rejecting; do
  add_queue "$queue" "file://$SERVER/out/$queue.out" "$SERVER/pcl.ppd" || exit 1
done
add_queue silent "file://$SERVER/out/silent.out" "$SERVER/silent.ppd" || exit 1
add_queue unreachable "ipp://127.0.0.1:$DEAD_PORT/ipp/print" "$SERVER/silent.ppd" || exit 1
add_queue pdfonly "ipp://localhost:$PRINTER_PORT/ipp/print" -m everywhere || exit 1
"$CUPSDISABLE" -r "paused for the test" stopped && "$CUPSREJECT" -r "closed for the test" rejecting ||
  { fail "the stopped and rejecting queues could not be set up"; exit 1; }

make_inputs
seq 1 400 >"$WORK/in/sheets.txt"  # four sheets
# Text with tabs, form feeds and CR LF, but none of the escape sequences of
# its own that small.txt carries to the printer.
printf 'first line\r\n\tindented\fafter a form feed\n\xe9t\xe9 \xff high\n' >"$WORK/in/plain.txt"

# --- the routes ----------------------------------------------------------------

# What reached the printer of a queue: the file of a file queue, or the one
# document the PDF printer kept.
received() {  # QUEUE
  if [[ $1 == pdfonly ]]; then
    find "$RECEIVED" -type f | head -n 1
  else
    echo "$SERVER/out/$1.out"
  fi
}

# Sheets and leaves from the closing line of a run's messages.
paper_count() {  # TAG: prints "SHEETS LEAVES"
  sed -n 's/^Done: \([0-9]*\) sheets\{0,1\} on \([0-9]*\) lea.*/\1 \2/p' "$WORK/$1.out"
}

pdf_pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

expect_pdf_of_job() {  # TAG FILE DUPLEX(yes|no)
  local tag=$1 file=$2 sheets leaves pages
  if [[ $(head -c 5 "$file" 2>/dev/null) != %PDF- ]]; then
    fail "$tag: the printer did not receive a PDF"
    return
  fi
  "$PREVIEW" --pdf -o "$WORK/$tag.ref.pdf" "$WORK/$tag.ref.pcl" >/dev/null 2>&1
  read -r sheets leaves <<<"$(paper_count "$tag.ref")"
  pages=$(pdf_pages "$file")
  # A duplex leaf has two sides, but the last one may end on its front.
  if [[ $3 == yes ]]; then
    ((pages == 2 * leaves || pages == 2 * leaves - 1)) || fail "$tag: the PDF has ${pages:-no} pages for $leaves leaves"
  else
    [[ $pages == "$sheets" ]] || fail "$tag: the PDF has ${pages:-no} pages, expected one for each of $sheets sheets"
  fi
  [[ $pages == "$(pdf_pages "$WORK/$tag.ref.pdf")" ]] || fail "$tag: the PDF has not as many pages as kesto-preview's"
  cmp -s <(pdftotext "$file" - 2>/dev/null) <(pdftotext "$WORK/$tag.ref.pdf" - 2>/dev/null) ||
    fail "$tag: the PDF's text differs from that of kesto-preview's PDF of the job"
}

# The scheduler keeps a job's attributes as IPP: the name, then the value
# behind its two-byte length.
expect_job_attribute() {  # TAG JOB NAME VALUE
  LC_ALL=C grep -qaP "\\Q$3\\E\\x00.\\Q$4\\E" "$(job_control_file "$2")" ||
    fail "$1: job $2 does not hold $3=$4"
}

# Each row: tag, the queue that must receive the job, the route it must
# take, whether it is duplex, variables, arguments. The reference is the
# same run written to a file.
while IFS='|' read -r tag queue route duplex variables words; do
  read -ra vars <<<"$variables"
  read -ra arguments <<<"$words"
  files=()
  for word in "${arguments[@]}"; do [[ $word == -* ]] || files+=("$word"); done
  options=()
  for word in "${arguments[@]}"; do [[ $word == -[dab]* ]] && options+=("$word"); done
  run_kesto "$tag.ref" -- "${options[@]}" "-o$WORK/$tag.ref.pcl" "${files[@]}"
  before=$(last_job_id)
  rm -f "$(received "$queue")" "$RECEIVED"/*
  run_kesto "$tag" "${vars[@]}" -- "${arguments[@]}"
  expect_status "$tag" 0
  wait_for_new_job "$tag" "$before" "$queue" || continue
  job=$(last_job_id)
  expect_line "$tag" out "Request id: $queue-$job"
  if [[ $route == pcl ]]; then
    expect_same_bytes "$tag" "$(received "$queue")" "$WORK/$tag.ref.pcl"
    grep -vxF "Request id: $queue-$job" "$WORK/$tag.out" | cmp -s - "$WORK/$tag.ref.out" ||
      fail "$tag: the messages differ from those of the same run to a file"
  else
    expect_pdf_of_job "$tag" "$(received "$queue")" "$duplex"
    expect_line "$tag" out "$(tail -n 1 "$WORK/$tag.ref.out" | sed 's/\.$/, sent as PDF./')"
  fi
  [[ $tag == cannot_tell ]] || expect_empty "$tag" err
  LAST_JOB=$job
  case $tag in
    pdf_duplex_a4)
      expect_job_attribute "$tag" "$job" sides two-sided-long-edge
      expect_job_attribute "$tag" "$job" media iso_a4_210x297mm
      expect_job_attribute "$tag" "$job" media-source main
      ;;
    pdf_lpdest) expect_job_attribute "$tag" "$job" sides one-sided ;;
    cannot_tell)
      expect_line "$tag" err "kesto: queue silent does not say what its printer reads; the job goes as PCL, as it always has (-fpdf sends it as PDF)"
      ;;
  esac
done <<'EOF'
pcl_lpdest|pcl|pcl|no|LPDEST=pcl|small.txt
pcl_option|pcl|pcl|no|LPDEST=pdfonly|-qpcl sheets.txt small.txt
pcl_kesto|pcl|pcl|no|KESTO=-qpcl|big.txt
pdf_option|pdfonly|pdf|no||-qpdfonly sheets.txt
pdf_lpdest|pdfonly|pdf|no|LPDEST=pdfonly|plain.txt sheets.txt
pdf_duplex_a4|pdfonly|pdf|yes||-qpdfonly -d -a -b1 sheets.txt plain.txt
forced_pdf|pcl|pdf|no|KESTO=-fPDF|-qpcl sheets.txt
forced_pcl|silent|pcl|no|LPDEST=silent|-fpcl small.txt
cannot_tell|silent|pcl|no||-qsilent small.txt
EOF

# A paper source the queue does not offer is left out, and said.
run_kesto bin_not_offered -- -qpdfonly -b2 plain.txt
expect_status bin_not_offered 0
expect_line bin_not_offered err "kesto: queue pdfonly does not offer media-source=alternate (-b2); it prints with its own setting"

# --- the failures ----------------------------------------------------------------

# A run that sends nothing: the status, the lines, and no new job.
expect_nothing_queued() {  # TAG BEFORE
  sleep 0.5
  [[ $(last_job_id) == "$2" ]] || fail "$1: a job reached the queue: $("$TIMEOUT" 10 lpstat -W all -o)"
}

mkdir -p "$WORK/no_lp" "$WORK/alone" "$WORK/no_cairo" "$WORK/lp_only"
ln -s "$(command -v lp)" "$WORK/lp_only/lp"
cp "$KESTO_BIN" "$WORK/alone/kesto"
cp "$KESTO_BIN" "$WORK/no_cairo/kesto"
printf '#!/bin/sh\necho "kesto-preview: this kesto-preview was built without cairo: PDF and PNG output are off" >&2\nexit 1\n' \
  >"$WORK/no_cairo/kesto-preview"
chmod +x "$WORK/no_cairo/kesto-preview"
printers_formats="application/octet-stream, application/pdf, image/pwg-raster"
without_pcl="kesto: PRN: queue pdfonly reads no PCL: its printer takes $printers_formats; the PDF is made by kesto-preview"

# Each row: tag, the kesto to run, status, a line on stderr, variables, arguments.
while IFS='|' read -r tag program status line variables words; do
  read -ra vars <<<"$variables"
  read -ra arguments <<<"$words"
  before=$(last_job_id)
  saved=$KESTO_BIN
  [[ $program != kesto ]] && KESTO_BIN=$WORK/$program/kesto
  run_kesto "$tag" "${vars[@]}" -- "${arguments[@]}"
  KESTO_BIN=$saved
  expect_status "$tag" "$status"
  expect_line "$tag" err "$line"
  [[ $status == 1 ]] && expect_line "$tag" out "Error opening print device: PRN"
  expect_nothing_queued "$tag" "$before"
done <<EOF
no_scheduler|kesto|255|kesto: the print spooler cannot say what queue pcl takes: its scheduler at $WORK/none.sock does not answer; the job goes as PCL, as it always has|CUPS_SERVER=$WORK/none.sock|-qpcl small.txt
no_such_queue|kesto|1|kesto: PRN: the print spooler has no queue nosuch||-qnosuch small.txt
rejecting|kesto|1|kesto: PRN: queue rejecting is not accepting jobs (closed for the test): cupsaccept rejecting opens it||-qrejecting small.txt
unreachable|kesto|1|kesto: PRN: queue unreachable: its printer does not answer at ipp://127.0.0.1:$DEAD_PORT/ipp/print; nothing was sent (-fpcl or -fpdf sends the job without asking it)||-qunreachable small.txt
lp_missing|kesto|1|kesto: lp not found: install the CUPS client (cups-client) or write the job to a file with -o|PATH=$WORK/no_lp|-qpdfonly small.txt
no_preview|alone|1|$without_pcl, which is not installed: install the kesto-preview package|PATH=$WORK/lp_only|-qpdfonly small.txt
no_cairo|no_cairo|1|$without_pcl, and $WORK/no_cairo/kesto-preview cannot make PDF (kesto-preview: this kesto-preview was built without cairo: PDF and PNG output are off): install the kesto-preview package|PATH=$WORK/lp_only|-qpdfonly small.txt
EOF
expect_line no_scheduler err "kesto: error closing PRN: the print spooler (lp) failed with exit status 1"

# A signal while a job for the PDF printer is made: nothing is queued.
# Standard input keeps kesto at work until the signal.
before=$(last_job_id)
(cd "$WORK/in" && exec "$ENV" --default-signal=INT "$KESTO_BIN" -qpdfonly plain.txt - \
  >"$WORK/cut_short.out" 2>"$WORK/cut_short.err") < <(cat "$WORK/in/sheets.txt"; exec sleep 3 2>/dev/null) &
pid=$!
sleep 0.5
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[[ $status == 130 ]] || fail "cut_short: exit status $status, expected 130: $(cat "$WORK/cut_short.err")"
expect_nothing_queued cut_short "$before"

# A stopped queue takes the job, which waits there, and kesto says so.
before=$(last_job_id)
run_kesto stopped -- -qstopped small.txt
expect_status stopped 0
expect_line stopped err "kesto: queue stopped is stopped (paused for the test): the job waits there until cupsenable stopped starts it"
[[ -n $("$TIMEOUT" 10 lpstat -o stopped 2>/dev/null) && $(last_job_id) != "$before" ]] ||
  fail "stopped: the job does not wait in the queue"
"$TIMEOUT" 10 cancel -a stopped 2>/dev/null

finish
