# SPDX-License-Identifier: MIT
# Helpers shared by the spooler tests. Sourced, not run.
#
# Each test runs kesto as a separate process, the way a user does, in a
# private working directory that is always removed at exit.

set -u

KESTO_BIN=$(realpath -- "${1:?usage: $0 path/to/kesto}")
[[ -x $KESTO_BIN ]] || { echo "not an executable: $1" >&2; exit 2; }

# Absolute tool paths: several cases run kesto with a PATH that lacks them.
TIMEOUT=$(command -v timeout) || { echo "timeout(1) is missing" >&2; exit 2; }
ENV=$(command -v env)

# Nothing from the caller's environment may change the job or where it goes.
unset KESTO LPDEST PRINTER CUPS_SERVER
export SOURCE_DATE_EPOCH=1000000000
export LC_ALL=C

# Whether this kesto asks the spooler what a queue takes: a build without
# libcups2-dev does not, and says so in one line on every job for the
# printer.
ASKS_SPOOLER=${KESTO_ASKS_SPOOLER:-1}
NOT_ASKED="kesto: this kesto was built without libcups2-dev and cannot ask the print spooler what a queue takes; the job goes as PCL, as it always has"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A private directory; the inputs live in $WORK/in, which is also the
# directory kesto runs in, so file names are given as typed.
make_work_dir() {
  local base=${TMPDIR:-/tmp}
  # A Unix socket path must stay short, and the print filters, which run as
  # the user lp under root, must reach the directory: else /tmp.
  if (( ${#base} > 40 || EUID == 0 )); then
    base=/tmp
  fi
  WORK=$(mktemp -d "$base/kesto-spool.XXXXXX") || exit 2
  export TMPDIR=$WORK
  mkdir -p "$WORK/in"
}

# Inputs that a filter or a text-mode pipe would change: tabs, form feeds,
# CR LF, control and 8-bit bytes. big.txt is far larger than a pipe buffer.
make_inputs() {
  printf 'first line\r\n\tindented\fafter a form feed\n\033escape \x1a sub \xff\xfe high\n' >"$WORK/in/small.txt"
  seq 1 200000 >"$WORK/in/big.txt"
}

# run_kesto TAG [env(1) option or NAME=value ...] -- [argument ...]
# Runs kesto in $WORK/in with the given variables added to the environment
# and keeps its stdout, stderr and exit status as $WORK/TAG.{out,err,status}.
run_kesto() {
  local tag=$1 status=0
  shift
  local vars=()
  while [[ $1 != -- ]]; do
    vars+=("$1")
    shift
  done
  shift
  (cd "$WORK/in" && "$TIMEOUT" 30 "$ENV" "${vars[@]}" "$KESTO_BIN" "$@") \
    >"$WORK/$tag.out" 2>"$WORK/$tag.err" </dev/null || status=$?
  echo "$status" >"$WORK/$tag.status"
}

expect_status() {  # TAG STATUS
  local got
  got=$(<"$WORK/$1.status")
  [[ $got == "$2" ]] || fail "$1: exit status $got, expected $2; stderr: $(head -c 600 "$WORK/$1.err")"
}

expect_line() {  # TAG STREAM(out|err) LINE: the stream holds exactly this line
  grep -qFx -- "$3" "$WORK/$1.$2" || fail "$1: no line '$3' on std$2: $(head -c 600 "$WORK/$1.$2")"
}

expect_line_like() {  # TAG STREAM REGEX
  grep -qE -- "$3" "$WORK/$1.$2" || fail "$1: no line like '$3' on std$2: $(head -c 600 "$WORK/$1.$2")"
}

expect_empty() {  # TAG STREAM
  [[ ! -s $WORK/$1.$2 ]] || fail "$1: std$2 should be empty: $(head -c 600 "$WORK/$1.$2")"
}

expect_same_stream() {  # TAG OTHER STREAM
  cmp -s "$WORK/$1.$3" "$WORK/$2.$3" || fail "$1: std$3 differs from $2's"
}

expect_same_bytes() {  # WHAT GOT EXPECTED
  if [[ ! -f $2 ]]; then
    fail "$1: nothing arrived ($2 is missing)"
  elif ! cmp -s "$2" "$3"; then
    fail "$1: bytes differ from the job written to a file ($(stat -c %s "$2") vs $(stat -c %s "$3") bytes; $(cmp "$2" "$3" 2>&1 | head -1))"
  fi
}

# File names that a shell would split, quote or expand. Printing them must
# neither fail nor run anything: the marker files must never appear.
ODD_NAMES=(
  "it's a \"quoted\" name.txt"
  'semi;colon $(touch PWNED) $HOME.txt'
  'back`touch PWNED2`tick & pipe|more.txt'
)
make_odd_inputs() {
  local name
  for name in "${ODD_NAMES[@]}"; do
    printf 'text in %s\n' "$name" >"$WORK/in/$name"
  done
}
expect_nothing_ran() {  # TAG
  if [[ -n $(find "$WORK" -name 'PWNED*') ]]; then
    fail "$1: a file name reached a shell"
  fi
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
