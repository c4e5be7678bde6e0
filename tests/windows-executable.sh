# The Windows executable is a 32-bit x86 console program that runs on a bare
# Windows: the only DLLs it imports are ones every Windows has. It writes
# through the C run-time's own printf, asks for ASLR and DEP, and is marked
# as aware of terminal servers. Its version resource says what it is, and
# it carries no link time, so that a rebuild gives the same bytes.
#
#     bash windows-executable.sh OBJDUMP WINDRES VERSION COPYRIGHT EXECUTABLE
set -u
objdump=$1
windres=$2
version=$3
copyright=$4
executable=$5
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
for flag in DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
    check "DllCharacteristics $flag" "$headers" "$flag"
done

# MinGW's own printf, which reaches a console a character at a time, would
# show as imports of msvcrt's fputc and fwrite in place of its printf.
# objdump lists each import as a row that ends in its name, under a header
# row whose columns differ between binutils versions.
crt_functions=$(awk '/DLL Name: msvcrt.dll/ { in_crt = 1; next }
    in_crt && /^[[:space:]]*$/ { exit }
    in_crt && $1 != "vma:" { print $NF }' <<<"$headers")
if grep -qx printf <<<"$crt_functions"; then
    echo "ok:   writes through msvcrt.dll's printf"
else
    echo "FAIL: does not import printf from msvcrt.dll: the listing goes" \
        "through another printf"
    failed=1
fi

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
    "LegalCopyright\", \"$copyright" \
    'FileDescription", "Lists the three-digit numbers'; do
    check "version resource: ${value%%\"*}" "$resources" "VALUE \"$value"
done

exit "$failed"
