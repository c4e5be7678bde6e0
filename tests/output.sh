# Standard output receives exactly the listing, whether it is a file or a
# pipe.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

expect_listing "a file" "${timed_program[@]}"
expect_listing_through_pipe "a pipe" "${timed_program[@]}"

finish
