#!/bin/sh
# The program as a process whose standard output fails (on the largest
# report) or whose standard input is closed.
#   process_test.sh full-device PROGRAM  output to /dev/full: status 3 and the diagnostic
#   process_test.sh closed-pipe PROGRAM  a reader that stops after 100 bytes: no
#                                        diagnostic, killed by SIGPIPE or status 0
#   process_test.sh closed-input PROGRAM standard input closed: the end-of-input
#                                        diagnostic, status 2
#   process_test.sh terminal PROGRAM     standard input a terminal (by script(1); status
#                                        77, skipped, without it): the line that says what
#                                        the program reads; none from a pipe
set -u
test_case=$1
program=$2
line='36 1 .8 .5 .5 .5 1 100 3600 100 .01 1 .01 0 1'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$test_case: $*" >&2
  echo "standard error was:" >&2
  cat "$work/err" >&2
  exit 1
}

case $test_case in
  full-device)
    echo "$line" | "$program" > /dev/full 2> "$work/err"
    status=$?
    [ "$status" -eq 3 ] || fail "exit status $status, wanted 3"
    [ "$(cat "$work/err")" = "belrovin: cannot write standard output" ] || fail "wrong diagnostic"
    ;;
  closed-pipe)
    # SIGPIPE at its default, whatever this shell inherited.
    { echo "$line" | env --default-signal=PIPE "$program" 2> "$work/err"
      echo $? > "$work/status"; } | head -c 100 > "$work/out"
    status=$(cat "$work/status")
    [ "$status" -eq 141 ] || [ "$status" -eq 0 ] || fail "exit status $status"
    [ ! -s "$work/err" ] || fail "diagnostic on a closed pipe"
    [ "$(wc -c < "$work/out")" -eq 100 ] || fail "reader did not get its 100 bytes"
    ;;
  closed-input)
    "$program" <&- > /dev/null 2> "$work/err"
    status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, wanted 2"
    case $(cat "$work/err") in
      "belrovin: end of input before the parameter line: the input is empty; "*) ;;
      *) fail "wrong diagnostic" ;;
    esac
    ;;
  terminal)
    command -v script > /dev/null || exit 77
    case $(basename "$program") in
      belrovin-plan) hint="belrovin-plan: reading the design from standard input: NPER NBET " ;;
      *) hint="belrovin: waiting for previously collected data; " ;;
    esac
    # The line, then no previously collected data: nper1 0 and its two empty records.
    input='6 0 .75 .5 0 .5 1 250 250 250 .2 .2 .2 1 0\n0\n\n\n'
    # The terminal does not echo the input, which would otherwise cut into the line.
    printf "$input" | script -qec "stty -echo; '$program'" /dev/null > "$work/terminal" 2>&1
    grep -q "^$hint" "$work/terminal" || fail "no line at a terminal: $(cat "$work/terminal")"
    printf "$input" | "$program" > /dev/null 2> "$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status from a pipe"
    [ ! -s "$work/err" ] || fail "a line on standard error from a pipe"
    ;;
  *)
    echo "unknown case $test_case" >&2
    exit 2
    ;;
esac
