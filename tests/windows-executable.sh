# The Windows executable is an x86 console program (32-bit, or 64-bit for
# the UCRT build) that runs on a bare Windows: the only DLLs it imports are
# ones every Windows has. It writes through the C run-time's own printf, asks
# for ASLR and DEP, and is marked as aware of terminal servers. Its version
# resource says what it is, and it carries no link time, so that a rebuild
# gives the same bytes. The documents beside it (README.txt and LICENSE.txt,
# and NOTICE.txt where the build is a package's), as the build leaves them
# and as the .zip holds them, end every line in CR LF, as Notepad and every
# editor on Windows show them.
#
#     bash windows-executable.sh OBJDUMP WINDRES VERSION COPYRIGHT BITS RUNTIME DOCUMENTS EXECUTABLE
#
# BITS is 32 or 64; RUNTIME is the C run-time it was built for, msvcrt or
# ucrt; DOCUMENTS the documents' names, parted by spaces.
set -u
shopt -s extglob
objdump=$1
windres=$2
version=$3
copyright=$4
bits=$5
runtime=$6
read -r -a documents <<<"$7"
executable=$8
failed=0

# For each build: its PE format, the DLL that holds the C run-time's
# formatter, the function that the program's writes go through, and the
# DLLs it may import (UCRT is part of Windows from Windows 10 on).
case $bits/$runtime in
32/msvcrt)
    format=pei-i386 header=PE32
    crt_dll=msvcrt.dll crt_entry=vfprintf dlls='kernel32.dll|msvcrt.dll'
    ;;
64/ucrt)
    format=pei-x86-64 header=PE32+
    crt_dll=api-ms-win-crt-stdio-l1-1-0.dll crt_entry=__stdio_common_vfprintf
    dlls='kernel32.dll|api-ms-win-crt-*-l1-1-0.dll'
    ;;
*) echo "FAIL: no checks for a $bits-bit $runtime build"; exit 1 ;;
esac

# objdump prints the link time in local time: in UTC a missing one is the
# start of 1970, wherever the test runs.
headers=$(TZ=UTC0 "$objdump" -p "$executable") || { echo "FAIL: $objdump cannot read $executable"; exit 1; }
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
check "$bits-bit x86 ($header)" "$headers" "file format $format"
check "console subsystem" "$headers" "(Windows CUI)"
check "no link time stamp" "$headers" "Time/Date		Thu Jan  1 00:00:00 1970"
for flag in DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
    check "DllCharacteristics $flag" "$headers" "$flag"
done

# MinGW's own printf, which reaches a console a character at a time, writes
# through the run-time's fputc, which the program has no other use for.
# objdump lists each import as a row that ends in its name, under a header
# row whose columns differ between binutils versions.
crt_functions=$(awk '/DLL Name:/ { dll = tolower($3); next }
    dll && /^[[:space:]]*$/ { dll = "" }
    dll && $1 != "vma:" { print dll, $NF }' <<<"$headers")
if grep -qx "${crt_dll,,} $crt_entry" <<<"$crt_functions"; then
    echo "ok:   writes through $crt_dll's $crt_entry"
else
    echo "FAIL: does not import $crt_entry from $crt_dll: the listing goes" \
        "through another printf"
    failed=1
fi
if grep -q ' fputc$' <<<"$crt_functions"; then
    echo "FAIL: imports fputc: the listing goes through MinGW's own printf"
    failed=1
else
    echo "ok:   imports no fputc"
fi

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imported DLLs found"; failed=1; }
for dll in $imports; do
    if [[ ${dll,,} == @($dlls) ]]; then
        echo "ok:   imports $dll"
    else
        echo "FAIL: imports $dll, which a bare Windows does not have"
        failed=1
    fi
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

# Each text file: its lines that end in a bare LF or in nothing, counted,
# and its last bytes.
for document in "${documents[@]}"; do
    file=$(dirname "$executable")/$document
    if [ ! -s "$file" ]; then
        echo "FAIL: no $document beside $executable"
        failed=1
        continue
    fi
    problems=()
    without_cr=$(LC_ALL=C grep -c -v $'\r$' "$file")
    if [ "$without_cr" != 0 ]; then
        first=$(LC_ALL=C grep -n -m 1 -v $'\r$' "$file" | cut -d: -f1)
        problems+=("$without_cr lines end without CR LF, the first is line $first")
    fi
    [ "$(tail -c 2 "$file" | od -An -tx1)" = " 0d 0a" ] || problems+=("its last bytes are no CR LF")
    if [ ${#problems[@]} = 0 ]; then
        echo "ok:   $document ends every line in CR LF"
    else
        echo "FAIL: $document"
        printf '      %s\n' "${problems[@]}"
        failed=1
    fi
done

exit "$failed"
