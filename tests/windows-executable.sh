# The Windows executable is a 32-bit x86 console program that runs on a bare
# Windows: the only DLLs it imports are ones every Windows has.
#
#     bash windows-executable.sh OBJDUMP EXECUTABLE
set -u
objdump=$1
executable=$2
failed=0

headers=$("$objdump" -p "$executable") || exit 1

check() { # NAME PATTERN: the headers contain PATTERN
    if grep -qF -- "$2" <<<"$headers"; then
        echo "ok:   $1"
    else
        echo "FAIL: $1: no '$2' in the headers"
        failed=1
    fi
}
check "32-bit x86 (PE32)" "file format pei-i386"
check "console subsystem" "(Windows CUI)"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imported DLLs found"; failed=1; }
for dll in $imports; do
    case ${dll,,} in
    kernel32.dll | msvcrt.dll) echo "ok:   imports $dll" ;;
    *) echo "FAIL: imports $dll, which a bare Windows does not have"; failed=1 ;;
    esac
done

exit "$failed"
