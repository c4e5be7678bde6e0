#!/bin/bash
# What the program contains besides its own code, from the linker's map of
# its build; a package build runs it after each link, as
#     bash cmake/notice.sh MAP BUILD-DIR NOTICE-NAME LICENSE-NAME lf|crlf
# It writes into BUILD-DIR the notice NOTICE-NAME (LF or CR LF line ends)
# and, for the bill of materials, linked-packages.tsv: PACKAGE ARCHITECTURE
# VERSION SOURCE SOURCE-VERSION SPDX, tab-separated, a line a package. A
# part it cannot name stops the build, and leaves neither file.
set -euo pipefail
shopt -s inherit_errexit extglob
# dpkg-query answers in C, whatever language the packager works in.
export LC_ALL=C
fail() { echo "notice: $1" >&2; exit 1; }
[[ $# == 5 && $5 == @(lf|crlf) ]] || fail "usage: bash cmake/notice.sh MAP BUILD-DIR NOTICE-NAME LICENSE-NAME lf|crlf"
map=$1 licence=$4 line_end=$5 build=$(realpath -e "$2")
outputs=("$build/$3" "$build/linked-packages.tsv")
rm -f "${outputs[@]}"
trap '[ $? = 0 ] || { rm -f "${outputs[@]}"; exit 1; }' EXIT

# The source packages whose code the program may contain: each one's
# licence (all that its copyright file gives what a program can link), and
# why it needs no notice, where it needs none; else its copyright file is.
licence_of() {
    reason=
    case $1 in
    musl) spdx='BSD-2-Clause AND BSD-3-Clause AND ISC AND LicenseRef-permissive AND LicenseRef-public-domain AND MIT' ;;
    # Its run-time's sources (mingw-w64-crt/*) and all its files (*).
    mingw-w64) spdx='BSD-3-Clause AND ISC AND LicenseRef-BSD-2-clause-NetBSD AND LicenseRef-Cygwin AND LicenseRef-David-Gay AND LicenseRef-Keith-Marshall AND LicenseRef-Lucent AND LicenseRef-Permissive-Sun AND LicenseRef-public-domain AND ZPL-2.1' ;;
    gcc-+([0-9])?(-cross) | gcc-mingw-w64) spdx='GPL-3.0-or-later WITH GCC-exception-3.1'
        reason="GCC's runtime library exception asks nothing of a program that links its run-time libraries and start files." ;;
    glibc) spdx=LGPL-2.1-or-later
        reason='the program links the GNU C Library dynamically, and its static parts (start files, libc_nonshared.a) go with every program that does so.' ;;
    *) return 1 ;;
    esac
}

# The map's LOAD lines, which ld never translates. Relative names and those
# in BUILD-DIR are the build's own, names without a / the linker's own, and
# shared objects are run-time dependencies, not contents. dpkg knows a file
# by the name its package gave it, which merged /usr may have moved: each
# is asked as the map names it and as its real path, with /usr and without.
[[ -f $map && -r $map ]] || fail "a map that cannot be read: $map"
loaded=$(sed -n 's/^LOAD //p' "$map")
declare -A file_of=() owners=() example=()
while read -r name; do
    [[ $name == /* ]] || continue
    file=$(realpath -e "$name" 2>/dev/null) || fail "a map that cannot be read: $map names $name, which is not there"
    [[ $file != "$build"/* && ! $file =~ \.so(\.[0-9]+)*$ ]] || continue
    for asked in "${name/#\/usr\//\/}" "${file/#\/usr\//\/}"; do file_of[$asked]=$file file_of[/usr$asked]=$file; done
    owners[$file]=
done <<<"$loaded"
[ ${#owners[@]} != 0 ] || fail "a map that cannot be read: $map has no LOAD line from outside $build"

# One dpkg-query -S, which reads its whole database each time; its status 1
# (a name no package has) is an answer.
said=$(dpkg-query -S -- "${!file_of[@]}" 2>&1) || [ $? = 1 ] || fail "dpkg-query -S failed: $said"
while read -r line; do
    [[ $line != @("dpkg-query: no path found matching pattern "*|"diversion by "*) ]] || continue
    asked=/${line#*: /}
    [ -n "${file_of[$asked]-}" ] || fail "dpkg-query -S said: $line"
    IFS=', ' read -r -a packages <<<"${line%%: /*}"
    for package in "${packages[@]}"; do [[ " ${owners[${file_of[$asked]}]} " == *" $package "* ]] ||
        owners[${file_of[$asked]}]+=" $package"; done
done <<<"$said"
files=$(printf '%s\n' "${!owners[@]}" | sort)
while read -r file; do
    read -r -a packages <<<"${owners[$file]}"
    [ ${#packages[@]} = 1 ] || fail "a file that no package owns${packages[0]:+ alone}: $file"
    example[${packages[0]}]=${example[${packages[0]}]-$file}
done <<<"$files"

# Each package's row, with the list's licence, or what stops the build.
# shellcheck disable=SC2016 # dpkg-query's fields
format='${binary:Package}\t${Package}\t${Architecture}\t${Version}\t${source:Package}\t${source:Version}\n'
found=$(dpkg-query -W -f="$format" -- "${!example[@]}" | sort)
rows=
while IFS=$'\t' read -r key name architecture version source source_version; do
    licence_of "$source" ||
        fail "a part from any other package: ${example[$key]}, of $key (source package $source)"
    rows+=$(printf '%s\t' "$name" "$architecture" "$version" "$source" "$source_version")$spdx$'\n'
done <<<"$found"

notice() {
    fmt -w 72 <<<"The program is the distinct-digits authors' own code, under the MIT licence ($licence), linked with code from these Debian packages, as the linker's map of its build shows:"
    while IFS=$'\t' read -r name architecture version source source_version spdx; do
        licence_of "$source"
        printf '\n%s (%s) %s\nFrom Debian'\''s source package %s %s\n' "$name" "$architecture" "$version" "$source" "$source_version"
        fmt -w 72 <<<"Licence: $spdx"
        [ -z "$reason" ] || { fmt -w 72 <<<"It needs no notice: $reason" && continue; }
        echo "Its notice, /usr/share/doc/$name/copyright, whole:"
        cat "/usr/share/doc/$name/copyright"
    done <<<"${rows%$'\n'}"
}
if [ "$line_end" = crlf ]; then notice | sed 's/$/\r/'; else notice; fi >"${outputs[0]}"
printf '%s' "$rows" >"${outputs[1]}"
