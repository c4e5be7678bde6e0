# Arguments are ignored: whatever the command line holds, the listing is the
# same to the byte.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

long_argument=$(head -c 20000 /dev/zero | tr '\0' x)

expect_listing "no arguments" "${timed_program[@]}"
expect_listing "one word" "${timed_program[@]}" hello
expect_listing "options" "${timed_program[@]}" --help -h --version -V -- - /? /h
expect_listing "empty strings" "${timed_program[@]}" "" "" ""
expect_listing "bytes that are not UTF-8" "${timed_program[@]}" $'\xff\xfe' $'\xc3' $'\x80abc'
expect_listing "format directives" "${timed_program[@]}" %s%n%d '%*.*s' %x%x%x%x
# shellcheck disable=SC2016,SC1003 # the characters themselves, as typed
expect_listing "shell characters" "${timed_program[@]}" '*' '$(echo x)' '; | &' '"' "'" '\'
expect_listing "white space" "${timed_program[@]}" ' ' $'a\nb' $'\t' $'\r\n'
expect_listing "digits" "${timed_program[@]}" 1 2 3 4 0 -1 999999999999
expect_listing "3000 arguments" "${timed_program[@]}" $(seq 3000)
expect_listing "one 20000-byte argument" "${timed_program[@]}" "$long_argument"

finish
