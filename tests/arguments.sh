# Arguments are ignored: whatever the command line holds, the listing is the
# same to the byte.
source "$(dirname "$0")/harness.sh"

long_argument=$(head -c 20000 /dev/zero | tr '\0' x)

expect_listing "no arguments" "${program[@]}"
expect_listing "one word" "${program[@]}" hello
expect_listing "options" "${program[@]}" --help -h --version -V -- - /? /h
expect_listing "empty strings" "${program[@]}" "" "" ""
expect_listing "bytes that are not UTF-8" "${program[@]}" $'\xff\xfe' $'\xc3' $'\x80abc'
expect_listing "format directives" "${program[@]}" %s%n%d '%*.*s' %x%x%x%x
expect_listing "shell characters" "${program[@]}" '*' '$(echo x)' '; | &' '"' "'" '\'
expect_listing "white space" "${program[@]}" ' ' $'a\nb' $'\t' $'\r\n'
expect_listing "digits" "${program[@]}" 1 2 3 4 0 -1 999999999999
expect_listing "3000 arguments" "${program[@]}" $(seq 3000)
expect_listing "one 20000-byte argument" "${program[@]}" "$long_argument"

finish
