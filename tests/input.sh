# Standard input is never read: closed, empty, endless or a terminal, the
# listing is the same and the program does not wait.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# The silent pipe, held open here so that opening it to read does not wait
# for a writer.
exec 4<>"$silent"

expect_listing "closed" "${timed_program[@]}" <&-
expect_listing "empty" from /dev/null "${timed_program[@]}"
expect_listing "a file holding the listing" from "$expected" "${timed_program[@]}"
expect_listing "endless bytes (/dev/zero)" from /dev/zero "${timed_program[@]}"
expect_listing "a pipe that never ends" from "$silent" "${timed_program[@]}"
# Standard output stays a file here; the terminal's own output, where an
# error message or an echo would show, must be empty. Nothing is typed on
# the terminal, and it never ends: a program that read it would wait.
if terminal_available "a terminal"; then
    expect_listing "a terminal" on_terminal "exec $timed_program_quoted >&5"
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
# shellcheck disable=SC2317 # run by expect_listing
run_for_each_line() {
    while IFS= read -r line; do
        echo "$line"
        "${timed_program[@]}" || return
    done
}
# shellcheck disable=SC2317,SC2002 # run by expect_listing; the loop must read a pipe
lines_through_pipe() { cat "$work/lines" | run_for_each_line; }
expected="$work/each-line" expect_listing "a loop reading lines from a file" \
    from "$work/lines" run_for_each_line
expected="$work/each-line" expect_listing "a loop reading lines from a pipe" \
    lines_through_pipe

finish
