# On a terminal the program writes the same bytes as to a file. The terminal
# itself turns each line feed into a carriage return and line feed unless
# that is switched off, so both settings are checked.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

sed 's/$/\r/' "$expected" >"$work/translated"

if terminal_available "terminal"; then
    expect_listing "terminal passing bytes unchanged" \
        on_terminal "stty -onlcr && exec $timed_program_quoted"
    expected="$work/translated" expect_listing "terminal with its usual settings" \
        on_terminal "exec $timed_program_quoted"
fi

finish
