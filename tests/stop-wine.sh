# Stops the wine server of the prefix in WINEPREFIX, waits until it and
# every wine process of that prefix are gone, and removes the folder in
# /tmp that it kept its socket in:
#
#     bash tests/stop-wine.sh
#
# Debian's wine makes that folder, /tmp/wine-XXXXXX, names it in the
# prefix's file "wineserver", and never removes it; it makes it again when
# the prefix is next used. It cannot be made elsewhere, as wine runs
# without TMPDIR (cmake/mingw-w64.cmake says why); nor can wineserver.
set -euo pipefail
shopt -s inherit_errexit
unset TMPDIR

prefix=${WINEPREFIX:?WINEPREFIX names the prefix whose server to stop}
[ -d "$prefix" ] || exit 0
# -k fails when no server runs, which is as good; -w waits for the end of
# one that was still running, or that -k asked to stop.
wineserver -k 2>/dev/null || true
timeout 60 wineserver -w || {
    echo "stop-wine.sh: wine's processes for $prefix were still running after a minute" >&2
    exit 1
}
[ -f "$prefix/wineserver" ] || exit 0
folder=$(<"$prefix/wineserver")
if ! [[ $folder =~ ^wine-[A-Za-z0-9]{6}$ ]]; then
    echo "stop-wine.sh: $prefix/wineserver names \"$folder\", not a folder wine-XXXXXX" >&2
    exit 1
fi
rm -rf --one-file-system "/tmp/$folder"
