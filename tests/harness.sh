# Shared by the test scripts, each of which is run as
#
#     bash SCRIPT EXPECTED-LISTING COMMAND...
#
# where COMMAND runs the built program (through an emulator such as wine when
# the program was cross-compiled). Every case runs the program as a user
# would and compares the bytes it writes with EXPECTED-LISTING.
#
# Every case reports a line: "ok:", "FAIL:", "skip:" when something it
# needs is missing here, or "ERROR:" when the harness itself could not run
# it (a window that would not open, a helper that would not start), which
# says nothing of the program. The script exits 0 when every case passed, 1
# when any failed (or the script itself broke off early), and 77 when none
# failed but some were skipped or could not run, which CTest shows as a
# skipped test, and a build that must run every test as a failure.

set -u

expected=$1
shift

# A program that waits for input, or hangs for any other reason, is stopped
# rather than left to stall the whole test run, and killed if it ignores
# SIGTERM. --foreground keeps it in the terminal's foreground, where a read
# from the terminal would block just as it does for a user. No script has
# more than 12 runs of the program, so they fit in the 600 s that CTest
# gives each test.
case_limit=20
kill_after=5
time_limit=(timeout --foreground -k "$kill_after" "$case_limit")
# The program under that limit, and the program alone, for a command such as
# strace that must start it directly and goes under the limit itself. Each
# is more than one word when it holds an emulator and the program.
timed_program=("${time_limit[@]}" "$@")
# shellcheck disable=SC2034 # for the scripts that source this file
untimed_program=("$@")

# Reports go to the test's own standard output, whatever a case does with
# the program's.
exec 3>&1

# Scratch space, removed at exit with any other folder that a script adds
# to remove_at_exit. A script that starts something that outlives it (a
# tmux server) sets stop_at_exit to the command that stops it.
work=$(mktemp -d) || {
    echo "FAIL: no scratch folder (mktemp -d)" >&3
    exit 1
}
remove_at_exit=("$work")
stop_at_exit=()
failed=0
skipped=0
finished=
# A script that stops before finish() (a setup step that failed, an unset
# variable, a signal) has lost the cases after that point: that is a
# failure. A signal ends it through exit, so that the cleaning runs.
trap '[ ${#stop_at_exit[@]} = 0 ] || "${stop_at_exit[@]}" >/dev/null 2>&1
    rm -rf "${remove_at_exit[@]}"
    if [ -z "$finished" ]; then
        echo "FAIL: the script stopped before its last case" >&3
        exit 1
    fi' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

report() { # NAME STATUS WANTED-STATUS [EXPECTED-OUTPUT]
    local name=$1 status=$2 want=$3 listing=${4-}
    local problems=()
    case $status in
    124) problems+=("timed out after ${case_limit} s") ;;
    137) problems+=("killed: still running ${kill_after} s after its time ran out") ;;
    esac
    [ "$status" = "$want" ] || problems+=("exit status $status, wanted $want")
    if [ -n "$listing" ] && ! cmp -s "$work/out" "$listing"; then
        problems+=("standard output differs from $(basename "$listing"):")
        problems+=("$(diff <(od -c "$listing") <(od -c "$work/out") | head -20)")
    fi
    [ -s "$work/err" ] && problems+=("standard error: $(head -c 500 "$work/err")")
    if [ ${#problems[@]} = 0 ]; then
        echo "ok:   $name" >&3
    else
        printf 'FAIL: %s\n' "$name" >&3
        printf '      %s\n' "${problems[@]}" >&3
        failed=1
    fi
}

# skip NAME WHY: a case that cannot run on this machine.
skip() {
    echo "skip: $1 ($2)" >&3
    skipped=1
}

# framework_failure NAME WHY: the harness could not run the case NAME, for
# a reason that is not the program's.
framework_failure() {
    echo "ERROR: $1 (the harness could not run it: $2)" >&3
    skipped=1
}

# expect_listing NAME COMMAND...: COMMAND writes exactly the listing in
# $expected to standard output (a file here), nothing to standard error,
# and exits 0. Set expected=FILE on the call to expect other bytes.
expect_listing() {
    local name=$1 status=0
    shift
    "$@" >"$work/out" 2>"$work/err" 3>&- || status=$?
    report "$name" "$status" 0 "$expected"
}

# expect_listing_through_pipe NAME COMMAND...: the same, with standard
# output a pipe.
expect_listing_through_pipe() {
    local name=$1
    shift
    "$@" 2>"$work/err" 3>&- | cat >"$work/out"
    report "$name" "${PIPESTATUS[0]}" 0 "$expected"
}

# expect_status WANTED NAME COMMAND...: COMMAND exits with status WANTED and
# writes nothing to standard error. Its standard output is whatever COMMAND
# sets up, usually with into.
expect_status() {
    local want=$1 name=$2 status=0
    shift 2
    "$@" 2>"$work/err" 3>&- || status=$?
    report "$name" "$status" "$want"
}

# from FILE COMMAND... and into FILE COMMAND...: COMMAND with standard input
# read from FILE, or standard output written to FILE ("-" closes it). The
# redirection is made inside the case, so that one that fails is reported as
# the case's failure (a message on standard error, status 125) instead of
# quietly keeping the case from running.
from() {
    local file=$1 ran=
    shift
    { ran=1; "$@"; } <"$file"
    redirected "$?" "$ran" "cannot read $file"
}
into() {
    local file=$1 ran=
    shift
    if [ "$file" = - ]; then
        "$@" >&-
        return
    fi
    { ran=1; "$@"; } >"$file"
    redirected "$?" "$ran" "cannot write $file"
}
redirected() { # STATUS RAN PROBLEM
    if [ -z "$2" ]; then
        echo "$3" >&2
        return 125
    fi
    return "$1"
}

# A pipe that stays open and never delivers anything: a program that read it
# would wait until it was killed. Opened for reading and writing (<>), it
# has a writer for as long as it is open, so its reader never sees an end.
silent=$work/silent
mkfifo "$silent"

# terminal_available NAME: true when on_terminal can work here. It needs
# util-linux's script, which Debian ships in bsdutils, and a pseudo-terminal
# for it, which some build environments cannot make; without them the case
# NAME is skipped.
terminal_available() {
    if ! script --version 2>/dev/null | grep -q util-linux; then
        skip "$1" "util-linux script is not installed"
        return 1
    fi
    if ! script --quiet --return --command true /dev/null </dev/null >/dev/null 2>&1; then
        skip "$1" "no pseudo-terminal can be made here"
        return 1
    fi
}

# on_terminal SHELL-COMMAND: run SHELL-COMMAND in a new pseudo-terminal,
# which is its standard input, output and error. What it writes to the
# terminal comes out on standard output, which it also finds as file
# descriptor 5 to write there directly. Nothing is typed on the terminal,
# and it stays open: script's own input is the silent pipe, since at the
# end of its input script would end the terminal's too. script runs the
# command with $SHELL, which is made this bash: the user's shell may be
# nologin, and /bin/sh may not read what printf %q writes.
on_terminal() {
    SHELL=$BASH script --quiet --return --command "$1" /dev/null <>"$silent" 5>&1
}

# The timed program's command line quoted for on_terminal.
# shellcheck disable=SC2034 # for the scripts that source this file
printf -v timed_program_quoted '%q ' "${timed_program[@]}"

finish() {
    finished=1
    if [ "$failed" != 0 ]; then
        exit 1
    elif [ "$skipped" != 0 ]; then
        exit 77
    fi
    exit 0
}
