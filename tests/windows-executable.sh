# The Windows executable is a 32-bit x86 console program that runs on a bare
# Windows: the only DLLs it imports are ones every Windows has. Its version
# resource says what it is, and it carries no link time, so that a rebuild
# gives the same bytes.
#
#     bash windows-executable.sh OBJDUMP WINDRES VERSION EXECUTABLE
set -u
objdump=$1
windres=$2
version=$3
executable=$4
failed=0

headers=$("$objdump" -p "$executable") || { echo "FAIL: $objdump cannot read $executable"; exit 1; }
resources=$("$windres" --input "$executable" --output-format rc) ||
    echo "FAIL: $windres finds no resources in $executable"

check() { # NAME TEXT PATTERN: TEXT contains the fixed string PATTERN
    if grep -qF -- "$3" <<<"$2"; then
        echo "ok:   $1"
    else
        echo "FAIL: $1: no '$3'"
        failed=1
    fi
}
[ -n "$resources" ] || failed=1
check "32-bit x86 (PE32)" "$headers" "file format pei-i386"
check "console subsystem" "$headers" "(Windows CUI)"
check "no link time stamp" "$headers" "Time/Date		Thu Jan  1 00:00:00 1970"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imported DLLs found"; failed=1; }
for dll in $imports; do
    case ${dll,,} in
    kernel32.dll | msvcrt.dll) echo "ok:   imports $dll" ;;
    *) echo "FAIL: imports $dll, which a bare Windows does not have"; failed=1 ;;
    esac
done

# The version resource, as windres decompiles it.
IFS=. read -r major minor patch <<<"$version"
numbers="$major, $minor, $patch, 0"
check "file version $numbers" "$resources" "FILEVERSION $numbers"
check "product version $numbers" "$resources" "PRODUCTVERSION $numbers"
for value in "FileVersion\", \"$version" "ProductVersion\", \"$version" \
    'ProductName", "distinct-digits' 'OriginalFilename", "distinct-digits.exe' \
    'LegalCopyright", "Copyright (c) 2026 The distinct-digits authors' \
    'FileDescription", "Lists the three-digit numbers'; do
    check "version resource: ${value%%\"*}" "$resources" "VALUE \"$value"
done

exit "$failed"
