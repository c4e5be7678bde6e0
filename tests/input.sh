# Standard input is never read: closed, empty, endless or a terminal, the
# listing is the same and the program does not wait.
source "$(dirname "$0")/harness.sh"

# A pipe that stays open and never delivers anything: a program that read it
# would wait until it was killed.
mkfifo "$work/silent"
exec 4<>"$work/silent"

expect_listing "closed" "${program[@]}" <&-
expect_listing "empty" "${program[@]}" </dev/null
expect_listing "a file holding the listing" "${program[@]}" <"$expected"
expect_listing "endless bytes (/dev/zero)" "${program[@]}" </dev/zero
expect_listing "a pipe that never ends" "${program[@]}" <"$work/silent"
# Standard output stays a file here; the terminal's own output, where an
# error message or an echo would show, must be empty.
expect_listing "a terminal" on_terminal "exec $program_quoted >&5"

exec 4>&-
finish
