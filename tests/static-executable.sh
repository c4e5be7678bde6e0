# The static Linux program needs nothing but a kernel: a static-pie, so
# that its address layout stays random, with a read-only relocation
# segment and every symbol bound at start. It only reads the file, so the
# program never runs. Its size target is bench/run's.
#
#     bash static-executable.sh READELF EXECUTABLE
#
# READELF is one that reads the target's ELF (binutils' reads arm64 too).
set -euo pipefail
shopt -s inherit_errexit
# The tools' answers are read in C.
export LC_ALL=C
readelf=$1 executable=$2
failed=0

described=$(file -b "$executable") || { echo "FAIL: file cannot read $executable"; exit 1; }
segments=$("$readelf" -lW "$executable") || { echo "FAIL: $readelf -lW cannot read $executable"; exit 1; }
dynamic=$("$readelf" -d "$executable") || { echo "FAIL: $readelf -d cannot read $executable"; exit 1; }

check() { # NAME COMMAND...: COMMAND is true
    if "${@:2}"; then
        echo "ok:   $1"
    else
        echo "FAIL: $1"
        failed=1
    fi
}
check "file says static-pie linked ($described)" grep -qF 'static-pie linked' <<<"$described"
check "a GNU_RELRO segment" grep -qE '^ *GNU_RELRO ' <<<"$segments"
check "BIND_NOW in FLAGS" grep -qE '\(FLAGS\) +(.* )?BIND_NOW( |$)' <<<"$dynamic"
exit "$failed"
