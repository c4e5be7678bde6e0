# What a user sees who runs the program in a terminal window: the eight
# lines of the listing and nothing else, and the program gone again at once,
# with status 0, without waiting for a key. The terminal is tmux's, read
# back from its screen; under wine the program writes to wine's console,
# which draws on that terminal. A screen keeps no trailing blanks, so the
# expected screen is the listing without them.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

if ! tmux -V >/dev/null 2>&1; then
    skip "console" "tmux is not installed"
    finish
fi

# A private server keeps the test away from any tmux the user runs. Its
# socket's path must fit in about 100 bytes: under a long TMPDIR the socket
# goes in a folder of its own in /tmp.
socket=$work/tmux
if [ "$(printf %s "$socket" | wc -c)" -gt 100 ]; then
    if ! socket_folder=$(mktemp -d /tmp/distinct-digits-console.XXXXXX); then
        framework_failure "console" "no folder in /tmp for tmux's socket, whose path under $work is too long"
        finish
    fi
    remove_at_exit+=("$socket_folder")
    socket=$socket_folder/tmux
fi
tmux=(tmux -S "$socket" -f /dev/null)
stop_at_exit=("${tmux[@]}" kill-server)

# The window runs the program, notes its status and tells the test, then
# sleeps, so that the screen stays as the program left it. tmux starts a
# command of more than one word itself, with neither the user's shell,
# which may be nologin, nor any quoting: here this bash, given the status
# file, the socket and the program as its arguments. That window is the
# server's first and only one: a server whose last window has closed shuts
# down, and a client that reaches it then fails, so nothing is tried
# beforehand on the same socket.
# shellcheck disable=SC2016 # expanded by the bash in the window
window_script='"${@:3}"; echo "$?" >"$1"; tmux -S "$2" wait-for -S finished; exec sleep 600'
if ! "${tmux[@]}" new-session -d -x 80 -y 24 \
    "$BASH" -c "$window_script" window "$work/status" "$socket" "${timed_program[@]}" 2>"$work/err"; then
    # Some build environments can make no pseudo-terminal, so no window.
    framework_failure "console" "tmux opened no window: $(head -c 200 "$work/err")"
    finish
fi

# The program is stopped after its time limit, so the wait ends; a signal
# given before the wait is kept for it. What the program wrote may reach
# the screen a little after it has ended (wine's console draws it), so the
# screen is read until it shows the listing, or for a few seconds more.
sed 's/\r$//; s/ *$//' "$expected" >"$work/screen-expected"
status=125
if timeout $((case_limit + kill_after + 10)) "${tmux[@]}" wait-for finished 2>"$work/err"; then
    status=$(cat "$work/status" 2>/dev/null || echo 125)
    for _ in {1..50}; do
        "${tmux[@]}" capture-pane -p | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/out"
        ! cmp -s "$work/out" "$work/screen-expected" || break
        sleep 0.1
    done
else
    echo "the window did not report the program's end within $((case_limit + kill_after + 10)) s" >>"$work/err"
fi
report "console window shows the listing and exits" "$status" 0 "$work/screen-expected"

finish
