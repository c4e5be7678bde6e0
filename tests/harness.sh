# Shared by the test scripts, each of which is run as
#
#     bash SCRIPT EXPECTED-LISTING COMMAND...
#
# where COMMAND runs the built program (through an emulator such as wine when
# the program was cross-compiled). Every case runs the program as a user
# would and compares the bytes it writes with EXPECTED-LISTING.

set -u

expected=$1
shift
# A program that waits for input, or hangs for any other reason, is killed
# rather than left to stall the whole test run. --foreground keeps it in the
# terminal's foreground, where a read from the terminal would block just as
# it does for a user.
program=(timeout --foreground 30 "$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Reports go to the test's own standard output, whatever a case does with
# the program's.
exec 3>&1

report() { # NAME STATUS WANTED-STATUS [EXPECTED-OUTPUT]
    local name=$1 status=$2 want=$3 listing=${4-}
    local problems=()
    [ "$status" = 124 ] && problems+=("timed out")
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

# expect_status WANTED NAME COMMAND...: COMMAND, with standard output left as
# the caller redirected it, exits with status WANTED and writes nothing to
# standard error.
expect_status() {
    local want=$1 name=$2 status=0
    shift 2
    "$@" 2>"$work/err" 3>&- || status=$?
    report "$name" "$status" "$want"
}

# on_terminal SHELL-COMMAND: run SHELL-COMMAND in a new pseudo-terminal,
# which is its standard input, output and error. What it writes to the
# terminal comes out on standard output, which it also finds as file
# descriptor 5 to write there directly.
on_terminal() {
    script --quiet --return --command "$1" /dev/null </dev/null 5>&1
}

# The program's command line quoted for on_terminal.
printf -v program_quoted '%q ' "${program[@]}"

finish() {
    exit "$failed"
}
