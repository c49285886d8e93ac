# SPDX-License-Identifier: MIT
# A private CUPS scheduler for the spooler tests and the benchmark, started
# in $WORK/cups and stopped by stop_scheduler. Sourced after lib.sh, or
# after setting WORK, TIMEOUT and a fail function.
#
#   find_cups_tools || exit 77
#   start_scheduler || exit 1          # exports CUPS_SERVER and HOME
#   write_ppd FILE [DEVICE_ID [pdf]]    # a PPD that passes jobs through
#   add_queue NAME DEVICE_URI PPD|-m everywhere
#   stop_scheduler

# Sets CUPSD and LPADMIN; says what is missing when they are not all there.
find_cups_tools() {
  CUPSD=$(PATH=$PATH:/usr/sbin:/usr/local/sbin command -v cupsd) || {
    echo "SKIP: cupsd is not installed"
    return 1
  }
  LPADMIN=$(PATH=$PATH:/usr/sbin:/usr/local/sbin command -v lpadmin) || {
    echo "SKIP: lpadmin is not installed"
    return 1
  }
  command -v lp >/dev/null && command -v lpstat >/dev/null || {
    echo "SKIP: lp or lpstat is not installed"
    return 1
  }
}

# setpriv ends what a script starts with the script, even when the script
# is killed before its trap can run.
PDEATHSIG=()
command -v setpriv >/dev/null && PDEATHSIG=(setpriv --pdeathsig TERM)

CUPSD_PID=
start_scheduler() {
  SERVER=$WORK/cups
  # Filters run as the user lp when the scheduler runs as root, so the tree
  # must be open to reading.
  chmod 755 "$WORK"
  mkdir -p "$SERVER"/{conf/ppd,spool/tmp,cache,state,log,out}
  cat >"$SERVER/conf/cupsd.conf" <<EOF
Listen $SERVER/cups.sock
LogLevel info
# Job files are written at once, so that a test can read a job's title.
DirtyCleanInterval 0
WebInterface No
# A request whose document never came is aborted this long after: a run cut
# short while lp sends the job leaves such a one.
MultipleOperationTimeout 5
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  {
    cat <<EOF
ServerRoot $SERVER/conf
RequestRoot $SERVER/spool
TempDir $SERVER/spool/tmp
CacheDir $SERVER/cache
StateDir $SERVER/state
ErrorLog $SERVER/log/error_log
AccessLog $SERVER/log/access_log
PageLog $SERVER/log/page_log
Printcap $SERVER/state/printcap
FileDevice Yes
EOF
    # Run as root, the scheduler runs filters as lp; otherwise as ourselves.
    if ((EUID != 0)); then
      echo "User $(id -un)"
      echo "Group $(id -gn)"
      echo "SystemGroup $(id -gn)"
    fi
  } >"$SERVER/conf/cups-files.conf"

  "${PDEATHSIG[@]}" "$CUPSD" -f -c "$SERVER/conf/cupsd.conf" -s "$SERVER/conf/cups-files.conf" \
    >"$SERVER/log/cupsd.out" 2>&1 </dev/null &
  CUPSD_PID=$!
  export CUPS_SERVER=$SERVER/cups.sock HOME=$WORK
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    kill -0 "$CUPSD_PID" 2>/dev/null || break
    if [[ -S $CUPS_SERVER ]] && "$TIMEOUT" 10 lpstat -r >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.2
  done
  fail "the scheduler did not start: $(cat "$SERVER/log/cupsd.out")"
  return 1
}

stop_process() {  # PID: TERM, then KILL after 10 s
  [[ -n $1 ]] || return 0
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

stop_scheduler() {
  stop_process "$CUPSD_PID"
  CUPSD_PID=
  if ((failures > 0)) && [[ -f ${SERVER:-}/log/error_log ]]; then
    echo "--- end of the scheduler's log" >&2
    tail -n 40 "$SERVER/log/error_log" >&2
  fi
}

# A queue whose only filter copies the job unchanged (a raw queue cannot
# have a file as its device); with a device ID, the printer it names; with
# "pdf", it takes PDF too and passes that on unchanged.
write_ppd() {  # FILE [DEVICE_ID [pdf]]
  {
    cat <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Passthrough)"
*ModelName: "Passthrough"
*ShortNickName: "Passthrough"
*NickName: "Passthrough"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: Letter
*PageRegion Letter: ""
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
EOF
    [[ -n ${2:-} ]] && printf '*1284DeviceID: "%s"\n' "$2"
    [[ ${3:-} == pdf ]] && printf '*cupsFilter: "application/pdf 0 gziptoany"\n'
  } >"$1"
}

add_queue() {  # NAME DEVICE_URI PPD, or NAME DEVICE_URI -m MODEL
  local name=$1 device=$2
  shift 2
  local driver=(-P "$1")
  [[ $1 == -m ]] && driver=("$@")
  "$TIMEOUT" 60 "$LPADMIN" -p "$name" -E -v "$device" "${driver[@]}" >>"$SERVER/log/lpadmin.out" 2>&1 || {
    fail "lpadmin could not add queue $name: $(cat "$SERVER/log/lpadmin.out")"
    return 1
  }
}

last_job_id() {
  "$TIMEOUT" 10 lpstat -W all -o 2>/dev/null | awk '{ sub(/.*-/, "", $1); print $1 }' | sort -n | tail -n 1
}

# Waits until the scheduler has finished every job and completed the one
# after BEFORE. Aborted jobs also count as "completed" to lpstat, hence the
# look into the log.
wait_for_new_job() {  # TAG BEFORE QUEUE
  local job= deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    job=$(last_job_id)
    if [[ -n $job && $job != "$2" && -z $("$TIMEOUT" 10 lpstat -W not-completed -o 2>/dev/null) ]]; then
      grep -qF "[Job $job] Job completed." "$SERVER/log/error_log" && return 0
    fi
    sleep 0.2
  done
  fail "$1: the scheduler did not complete job '${job:-none}' on $3"
  return 1
}

# The job's control file, which holds its title and attributes.
job_control_file() {  # JOB
  printf '%s/spool/c%05d' "$SERVER" "$1"
}
