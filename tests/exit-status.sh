# The exit status tells whether the whole listing reached standard output:
# 0 when it did, 1 when it did not. The program never writes to standard
# error, not even when it fails.
source "$(dirname "$0")/harness.sh"

expect_status 0 "discarded (/dev/null)" "${program[@]}" >/dev/null
expect_status 1 "full disk (/dev/full)" "${program[@]}" >/dev/full
expect_status 1 "standard output closed" "${program[@]}" >&-

finish
