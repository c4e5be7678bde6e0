# The whole listing goes to standard output in one write, at the end,
# wherever standard output is: a file, a pipe or a terminal. So a reader
# that stops after the first bytes has already been given all of it (see
# README.md's "Exit status"), with glibc and with musl alike: a reader that
# stops at the first byte (head -c 1) leaves the status 0. strace counts
# the write and writev calls on descriptor 1; under qemu-user they are
# qemu's, one for each of the program's.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# LeakSanitizer cannot work under ptrace: a sanitized build goes without it
# here.
export ASAN_OPTIONS="${ASAN_OPTIONS-}${ASAN_OPTIONS:+:}detect_leaks=0"

if ! strace -qq -o /dev/null true 2>/dev/null; then
    skip "writes" "strace is missing or may not trace here"
    finish
fi

traced=(strace -f -qq -o "$work/trace" -e "trace=write,writev")
printf -v traced_quoted '%q ' "${time_limit[@]}" "${traced[@]}" "${untimed_program[@]}"
for where in file pipe terminal; do
    rm -f "$work/trace"
    case $where in
    file) expect_listing "a file" "${time_limit[@]}" "${traced[@]}" "${untimed_program[@]}" ;;
    pipe) expect_listing_through_pipe "a pipe" "${time_limit[@]}" "${traced[@]}" "${untimed_program[@]}" ;;
    terminal)
        terminal_available "a terminal" || continue
        expect_listing "a terminal" on_terminal "stty -onlcr && exec $traced_quoted"
        ;;
    esac
    writes=$(grep -c -E '^[0-9]+ +(write|writev)\(1,' "$work/trace" || true)
    if [ "$writes" = 1 ]; then
        echo "ok:   one write to $where" >&3
    else
        echo "FAIL: $writes writes to $where, not one:" >&3
        grep -E '^[0-9]+ +(write|writev)\(' "$work/trace" | head -5 | sed 's/^/      /' >&3
        failed=1
    fi
done

"${timed_program[@]}" 2>"$work/err" 3>&- | head -c 1 >"$work/out"
report "a reader that stops at the first byte (head -c 1)" "${PIPESTATUS[0]}" 0

finish
