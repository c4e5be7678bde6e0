# A write error that shows only when standard output is closed, as NFS and
# disk quotas report some, gives status 1 and still nothing on standard
# error. strace makes that close fail with EIO, aimed at the close of
# descriptor 1 alone: the closes of a traced run are counted first, since
# the dynamic loader checks its own. Under qemu-user the program's close is
# qemu's, so the same works there.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# LeakSanitizer cannot work under ptrace: a sanitized build goes without it
# here.
export ASAN_OPTIONS="${ASAN_OPTIONS-}${ASAN_OPTIONS:+:}detect_leaks=0"

if ! strace -qq -o /dev/null true 2>/dev/null; then
    skip "error at close" "strace is missing or may not trace here"
    finish
fi

"${time_limit[@]}" strace -qq -o "$work/trace" -e trace=close "${untimed_program[@]}" >/dev/null
nth_close=$(grep '^close(' "$work/trace" | grep -n -m 1 '^close(1)' | cut -d: -f1)
if [ -z "$nth_close" ]; then
    echo "FAIL: error at close: the program never closes standard output," \
        "so an error that shows only then goes unreported" >&3
    failed=1
else
    expect_status 1 "error at close (EIO from closing standard output)" \
        into "$work/out" "${time_limit[@]}" strace -qq -o /dev/null \
        -e trace=close -e inject=close:error=EIO:when="$nth_close" "${untimed_program[@]}"
fi

finish
