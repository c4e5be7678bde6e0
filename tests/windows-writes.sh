# How many writes one run makes under wine, counted in wine's relay trace
# of the program's own process (not of wine's processes beside it): on a
# console one WriteConsoleW at most for each of the program's 32 printf
# calls, as the C run-time's own printf makes them (MinGW's own would make
# one a character), and to a file or a pipe one WriteFile, of the listing
# buffered until exit. strace, which counts them on Linux (writes.sh),
# would see wine's own: on a console, those of wine's console process.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# Where standard output goes, the call that writes there, and the most
# calls one run may make.
cases=(
    "terminal WriteConsoleW 32"
    "file WriteFile 1"
    "pipe WriteFile 1"
)
# wine names the program's own process, in +loaddll's line for its main
# module, by its file name.
exe=${untimed_program[-1]##*/}
traced=(env "WINEDEBUG=+pid,+relay,+loaddll" "${timed_program[@]}")
printf -v traced_quoted '%q ' "${traced[@]}"
for entry in "${cases[@]}"; do
    read -r where call most <<<"$entry"
    name="a $where"
    # The trace is wine's standard error (the other tests check that the
    # program's is empty), which every wine process that the run starts
    # inherits (the console's own, on a terminal): each case has its own,
    # which a process that outlives its case may go on writing.
    trace=$work/$where.trace
    status=0
    case $where in
    terminal)
        terminal_available "$name" || continue
        on_terminal "exec $traced_quoted 2>$(printf %q "$trace")" >"$work/out" || status=$?
        ;;
    file) "${traced[@]}" >"$work/out" 2>"$trace" || status=$? ;;
    pipe) "${traced[@]}" 2>"$trace" | cat >"$work/out" || status=$? ;;
    esac
    report "$name" "$status" 0

    # Each line starts with the Windows id of the process that wrote it.
    pids=$(awk -F'"' -v exe="$exe" '/^[0-9a-f]+:[0-9a-f]+:trace:loaddll:.* Loaded L"/ {
        n = split($2, folders, "\\")
        if (tolower(folders[n]) == tolower(exe)) print substr($1, 1, index($1, ":") - 1)
    }' "$trace" | sort -u)
    if [ "$(wc -w <<<"$pids")" != 1 ]; then
        framework_failure "$name" "the relay trace shows ${pids:-no} process${pids:+es $pids} loading $exe, not one"
        continue
    fi
    writes=$(awk -F: -v pid="$pids" -v call="Call KERNEL32.$call(" '
        $1 == pid && index($3, call) == 1 { n++ }
        END { print n + 0 }' "$trace")
    problems=()
    if [ "$writes" -lt 1 ] || [ "$writes" -gt "$most" ]; then
        wanted=1
        [ "$most" = 1 ] || wanted="1 to $most"
        problems+=("$writes $call calls, wanted $wanted")
    fi
    # On a terminal, what comes out is wine's drawing of its console, which
    # console.sh reads from the screen.
    if [ "$where" != terminal ] && ! cmp -s "$work/out" "$expected"; then
        problems+=("standard output is not $(basename "$expected")")
    fi
    if [ ${#problems[@]} = 0 ]; then
        echo "ok:   $writes $call to a $where" >&3
    else
        echo "FAIL: writes to a $where" >&3
        printf '      %s\n' "${problems[@]}" >&3
        failed=1
    fi
done

finish
