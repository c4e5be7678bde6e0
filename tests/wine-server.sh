# The wine server of the prefix in WINEPREFIX, for the tests:
#
#     bash tests/wine-server.sh start WINE...
#     bash tests/wine-server.sh stop
#
# Debian's wine stops its server the moment its last program ends, and a
# program that starts just then can reach that server while it exits: it
# fails with "wine client error:0: recvmsg: Connection reset by peer". So
# the tests share one server that stays. start stops whatever server the
# prefix has, waits until it and every wine process of the prefix are
# gone, starts a server that ends 10 minutes after its last program (should
# stop never come), and makes or updates the prefix with WINE (the command
# that runs wine) wineboot --init. wine's own programs that wineboot
# starts (services.exe and those it starts) stay as long as the server,
# with none of the caller's output: a caller such as CTest reads its
# output until every writer has closed it. stop stops the server, waits in
# the same way, and removes the folder in /tmp that the server kept its
# socket in: Debian's wine makes that folder, /tmp/wine-XXXXXX, names it in
# the prefix's file "wineserver", and never removes it; it makes it again
# when the prefix is next used. It cannot be made elsewhere, as wine runs
# without TMPDIR (cmake/mingw-w64.cmake says why); so does wineserver.
set -euo pipefail
shopt -s inherit_errexit
unset TMPDIR

prefix=${WINEPREFIX:?WINEPREFIX names the prefix whose server to start or stop}
if ! { [ "${1-}" = start ] && [ $# -gt 1 ]; } && ! { [ "${1-}" = stop ] && [ $# = 1 ]; }; then
    echo "usage: bash tests/wine-server.sh start WINE... | stop" >&2
    exit 2
fi
if [ "$1" = start ]; then
    mkdir -p "$prefix"
elif ! [ -d "$prefix" ]; then
    exit 0
fi
# -k fails when no server runs, which is as good; -w waits for the end of
# one that was still running, or that -k asked to stop.
wineserver -k 2>/dev/null || true
timeout 60 wineserver -w || {
    echo "wine-server.sh: wine's processes for $prefix were still running after a minute" >&2
    exit 1
}
# A wine program that was still starting when its server stopped is not
# among the server's, and is left waiting for good: seen once in 300 starts
# of the tests, a winedevice.exe that wineboot had begun. Every wine
# program of the prefix, in this root, goes too: TERM for 5 s, then KILL.
own_root=$(stat -Lc %d:%i /proc/self/root/)
for round in {1..50}; do
    # A process may end while its environment is read: grep says so (2).
    environs=$(grep -lszxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ || true)
    left=()
    for environ in $environs; do
        pid=${environ#/proc/} pid=${pid%/environ}
        program=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
        [[ ${program##*/} == wine* ]] || continue
        [ "$(stat -Lc %d:%i "/proc/$pid/root/" 2>/dev/null)" = "$own_root" ] || continue
        left+=("$pid")
    done
    [ ${#left[@]} -gt 0 ] || break
    if [ "$round" = 50 ]; then
        echo "wine-server.sh: wine's processes ${left[*]} for $prefix outlived SIGKILL" >&2
        exit 1
    fi
    signal=TERM
    [ "$round" -le 25 ] || signal=KILL
    kill -s "$signal" "${left[@]}" 2>/dev/null || true
    sleep 0.2
done
if [ "$1" = start ]; then
    # wineserver returns once the server listens on its socket.
    wineserver -p600 </dev/null >/dev/null 2>&1 || {
        echo "wine-server.sh: wineserver could not start for $prefix (exit status $?)" >&2
        exit 1
    }
    log=$prefix/wineboot.log
    "${@:2}" wineboot --init </dev/null >"$log" 2>&1 || {
        status=$?
        cat "$log" >&2
        echo "wine-server.sh: wineboot --init failed for $prefix (exit status $status)" >&2
        exit 1
    }
    exit 0
fi
[ -f "$prefix/wineserver" ] || exit 0
folder=$(<"$prefix/wineserver")
if ! [[ $folder =~ ^wine-[A-Za-z0-9]{6}$ ]]; then
    echo "wine-server.sh: $prefix/wineserver names \"$folder\", not a folder wine-XXXXXX" >&2
    exit 1
fi
rm -rf --one-file-system "/tmp/$folder"
