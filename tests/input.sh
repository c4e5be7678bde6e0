# Standard input is never read: closed, empty, endless or a terminal, the
# listing is the same and the program does not wait.
source "$(dirname "$0")/harness.sh"

# A pipe that stays open and never delivers anything: a program that read it
# would wait until it was killed.
mkfifo "$work/silent"
exec 4<>"$work/silent"

expect_listing "closed" "${timed_program[@]}" <&-
expect_listing "empty" from /dev/null "${timed_program[@]}"
expect_listing "a file holding the listing" from "$expected" "${timed_program[@]}"
expect_listing "endless bytes (/dev/zero)" from /dev/zero "${timed_program[@]}"
expect_listing "a pipe that never ends" from "$work/silent" "${timed_program[@]}"
# Standard output stays a file here; the terminal's own output, where an
# error message or an echo would show, must be empty.
if terminal_available; then
    expect_listing "a terminal" on_terminal "exec $timed_program_quoted >&5"
else
    skip "a terminal" "$no_terminal"
fi
exec 4>&-

# Standard input shared with the caller stays where it was: a loop that
# reads lines and runs the program for each still sees every line. A
# program that read its input would take lines from the loop.
printf '%s\n' first second third >"$work/lines"
while IFS= read -r line; do
    echo "$line"
    cat "$expected"
done <"$work/lines" >"$work/each-line"
run_for_each_line() {
    while IFS= read -r line; do
        echo "$line"
        "${timed_program[@]}" || return
    done
}
lines_through_pipe() { cat "$work/lines" | run_for_each_line; }
expected="$work/each-line" expect_listing "a loop reading lines from a file" \
    from "$work/lines" run_for_each_line
expected="$work/each-line" expect_listing "a loop reading lines from a pipe" \
    lines_through_pipe

finish
