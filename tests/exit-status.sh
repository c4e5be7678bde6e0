# The exit status tells whether the whole listing reached standard output:
# 0 when it did, 1 when it did not. The program never writes to standard
# error, not even when it fails.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

expect_status 0 "discarded (/dev/null)" into /dev/null "${timed_program[@]}"
if [ -c /dev/full ]; then
    expect_status 1 "full disk (/dev/full)" into /dev/full "${timed_program[@]}"
else
    skip "full disk (/dev/full)" "this machine has no /dev/full"
fi
expect_status 1 "standard output closed" into - "${timed_program[@]}"

# A pipe whose reader has already exited: the reader is waited for, so the
# program's first write finds no one to read it. SIGPIPE at its default ends
# the program (status 141 in the shell); with SIGPIPE ignored, as many
# language runtimes leave it for the programs they start, the write fails
# and the program exits 1. A Windows program has no SIGPIPE: its write
# fails either way, so the test sets SIGPIPE_EXIT_STATUS to what to expect.
exec 5> >(exec true)
wait "$!"
# shellcheck disable=SC2317 # run by expect_status
into_gone_reader() { "$@" >&5; }
expect_status "${SIGPIPE_EXIT_STATUS:-141}" "reader gone, SIGPIPE at its default" \
    into_gone_reader "${timed_program[@]}"
expect_status 1 "reader gone, SIGPIPE ignored" \
    into_gone_reader env --ignore-signal=PIPE "${timed_program[@]}"
exec 5>&-

finish
