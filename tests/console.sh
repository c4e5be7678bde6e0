# What a user sees who runs the program in a terminal window: the eight
# lines of the listing and nothing else, and the program gone again at once,
# with status 0, without waiting for a key. The terminal is tmux's, read
# back from its screen; under wine the program writes to wine's console,
# which draws on that terminal. A screen keeps no trailing blanks, so the
# expected screen is the listing without them.
source "$(dirname "$0")/harness.sh"

# A private server keeps the test away from any tmux the user runs.
tmux=(tmux -S "$work/tmux" -f /dev/null)
if ! tmux -V >/dev/null 2>&1; then
    skip "console" "tmux is not installed"
    finish
fi
# Some build environments can make no pseudo-terminal, so no window.
if ! "${tmux[@]}" new-session -d true 2>"$work/err"; then
    skip "console" "tmux cannot open a window here: $(head -c 200 "$work/err")"
    finish
fi

# The shell in the window runs the program, notes its status and tells the
# test, then sleeps, so that the screen stays as the program left it.
printf -v tell '%q ' "${tmux[@]}"
window_command="$timed_program_quoted; echo \$? >$work/status; $tell wait-for -S finished; exec sleep 600"

sed 's/\r$//; s/ *$//' "$expected" >"$work/screen-expected"
status=125
if "${tmux[@]}" new-session -d -x 80 -y 24 "$window_command" 2>"$work/err"; then
    # The program is stopped after its time limit, so the wait ends.
    timeout $((case_limit + kill_after + 10)) "${tmux[@]}" wait-for finished
    status=$(cat "$work/status" 2>/dev/null || echo 125)
    "${tmux[@]}" capture-pane -p | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$work/out"
    "${tmux[@]}" kill-server
fi
report "console window shows the listing and exits" "$status" 0 "$work/screen-expected"

finish
