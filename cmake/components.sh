#!/bin/bash
# What the linked program contains besides its own code, found from the
# linker's map of the build, never from a list kept by hand. Run by the
# build after each link:
#
#     bash cmake/components.sh MODE MAP OBJDUMP BUILD-DIR NOTICE LICENSE LINE-END [COPYRIGHT]
#
# Every object and archive member that the map shows went in is mapped to
# the Debian package that owns it (dpkg-query -S), and to that package's
# licence for it: from the package's machine-readable (DEP-5) copyright
# file, stanza by stanza, by the source file that the member's debugging
# information names; else from prose_licence below, for the few source
# packages whose copyright files are prose. Each licence is then looked up
# in the table licences below: its SPDX name, and what it asks of the
# program. Shared libraries are dependencies, not contents, and are left
# out; what a program that loads a library's shared object links of it
# statically (glibc's start files and libc_nonshared.a) goes with the
# library's own permission to link it, as in every Debian package.
#
# A part that no package owns, a licence the table does not know, one that
# would put the program under other terms than its MIT licence, one that
# asks that its source go with the program (the release carries no source
# but its own), and a tool that fails (dpkg-query, objdump) all mean that
# no notice can be made. With
# MODE "required" (a package build) that stops the build (exit 1). With
# MODE "optional" (a plain build) it is a warning: the outputs below are
# removed, notice.problem in BUILD-DIR says why, the status is 0, and
# cpack refuses to pack the build (cmake/before-packing.cmake).
#
# It writes, in BUILD-DIR:
#   linked-packages.tsv  a line a package, its fields parted by tabs: PACKAGE,
#                   ARCHITECTURE, VERSION, SOURCE, SOURCE-VERSION, the
#                   SPDX licence expression, the number of parts, the parts
#   NOTICE          the notice for the package's users, beside the
#                   program's own LICENSE: each component, its version
#                   and licence, which licence each part is under, and the
#                   copyright lines and texts those licences ask for, with
#                   LF or CR LF (LINE-END: lf or crlf) line ends
#   debian/copyright  from the template COPYRIGHT, when given: its line
#                   @linked_components@ becomes a DEP-5 Comment with the
#                   same list
#   licence-ID.txt  the text of each LicenseRef- licence, from its DEP-5
#                   file, for the release's bill of materials
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
mode=$1 map=$2 objdump=$3 build=$4 notice_name=$5 license_name=$6 line_end=$7 copyright_template=${8-}

# The licences known here, by DEP-5 short name (matched without regard to
# case): every standard one of copyright-format 1.0, with its versions,
# and the few others that the linked packages' copyright files use
# (mingw-w64's ZPL-2.1, musl's MIT). For each: its SPDX identifier, what it
# asks of a program distributed in binary form, and its text in
# /usr/share/common-licenses for a copyright file that gives none ("-").
# What it asks, from least to most:
#   none    nothing
#   text    its copyright lines and its text, in the notice
#   notice  those, and the NOTICE file that the code comes with
#   source  those, and the code's complete source with the program
#   refuse  that the program itself be under its terms (copyleft, no
#           commercial use, no changes): not MIT, so no package is made
# DEP-5's Perl is "GPL-1+ or Artistic", of which the program takes the
# Artistic licence.
licences='
public-domain   LicenseRef-public-domain  none   -
Apache-1.0      Apache-1.0                text   -
Apache-1.1      Apache-1.1                text   -
Apache-2.0      Apache-2.0                notice Apache-2.0
Artistic        Artistic-1.0-Perl         text   Artistic
Artistic-1.0    Artistic-1.0              text   -
Artistic-2.0    Artistic-2.0              text   -
BSD-2-clause    BSD-2-Clause              text   -
BSD-3-clause    BSD-3-Clause              text   -
BSD-4-clause    BSD-4-Clause              text   -
ISC             ISC                       text   -
CC-BY-1.0       CC-BY-1.0                 text   -
CC-BY-2.0       CC-BY-2.0                 text   -
CC-BY-2.5       CC-BY-2.5                 text   -
CC-BY-3.0       CC-BY-3.0                 text   -
CC-BY-4.0       CC-BY-4.0                 text   -
CC-BY-SA-1.0    CC-BY-SA-1.0              refuse -
CC-BY-SA-2.0    CC-BY-SA-2.0              refuse -
CC-BY-SA-2.5    CC-BY-SA-2.5              refuse -
CC-BY-SA-3.0    CC-BY-SA-3.0              refuse -
CC-BY-SA-4.0    CC-BY-SA-4.0              refuse -
CC-BY-ND-1.0    CC-BY-ND-1.0              refuse -
CC-BY-ND-2.0    CC-BY-ND-2.0              refuse -
CC-BY-ND-2.5    CC-BY-ND-2.5              refuse -
CC-BY-ND-3.0    CC-BY-ND-3.0              refuse -
CC-BY-NC-1.0    CC-BY-NC-1.0              refuse -
CC-BY-NC-2.0    CC-BY-NC-2.0              refuse -
CC-BY-NC-2.5    CC-BY-NC-2.5              refuse -
CC-BY-NC-3.0    CC-BY-NC-3.0              refuse -
CC-BY-NC-SA-1.0 CC-BY-NC-SA-1.0           refuse -
CC-BY-NC-SA-2.0 CC-BY-NC-SA-2.0           refuse -
CC-BY-NC-SA-2.5 CC-BY-NC-SA-2.5           refuse -
CC-BY-NC-SA-3.0 CC-BY-NC-SA-3.0           refuse -
CC-BY-NC-ND-1.0 CC-BY-NC-ND-1.0           refuse -
CC-BY-NC-ND-2.0 CC-BY-NC-ND-2.0           refuse -
CC-BY-NC-ND-2.5 CC-BY-NC-ND-2.5           refuse -
CC-BY-NC-ND-3.0 CC-BY-NC-ND-3.0           refuse -
CC0-1.0         CC0-1.0                   none   CC0-1.0
CDDL-1.0        CDDL-1.0                  source -
CPL-1.0         CPL-1.0                   source -
EFL-1.0         EFL-1.0                   text   -
EFL-2.0         EFL-2.0                   text   -
Expat           MIT                       text   -
GPL             GPL-1.0-or-later          refuse GPL
GPL-1           GPL-1.0-only              refuse GPL-1
GPL-1+          GPL-1.0-or-later          refuse GPL-1
GPL-2           GPL-2.0-only              refuse GPL-2
GPL-2+          GPL-2.0-or-later          refuse GPL-2
GPL-3           GPL-3.0-only              refuse GPL-3
GPL-3+          GPL-3.0-or-later          refuse GPL-3
AGPL-3          AGPL-3.0-only             refuse -
AGPL-3+         AGPL-3.0-or-later         refuse -
LGPL            LGPL-2.0-or-later         source LGPL
LGPL-2          LGPL-2.0-only             source LGPL-2
LGPL-2+         LGPL-2.0-or-later         source LGPL-2
LGPL-2.1        LGPL-2.1-only             source LGPL-2.1
LGPL-2.1+       LGPL-2.1-or-later         source LGPL-2.1
LGPL-3          LGPL-3.0-only             source LGPL-3
LGPL-3+         LGPL-3.0-or-later         source LGPL-3
GFDL-1.1        GFDL-1.1-only             source -
GFDL-1.1+       GFDL-1.1-or-later         source -
GFDL-1.2        GFDL-1.2-only             source GFDL-1.2
GFDL-1.2+       GFDL-1.2-or-later         source GFDL-1.2
GFDL-1.3        GFDL-1.3-only             source GFDL-1.3
GFDL-1.3+       GFDL-1.3-or-later         source GFDL-1.3
GFDL-NIV-1.1    GFDL-1.1-no-invariants-only source -
GFDL-NIV-1.2    GFDL-1.2-no-invariants-only source GFDL-1.2
GFDL-NIV-1.3    GFDL-1.3-no-invariants-only source GFDL-1.3
LPPL-1.0        LPPL-1.0                  text   -
LPPL-1.1        LPPL-1.1                  text   -
LPPL-1.2        LPPL-1.2                  text   -
LPPL-1.3c       LPPL-1.3c                 text   -
MPL-1.1         MPL-1.1                   source MPL-1.1
MPL-2.0         MPL-2.0                   source MPL-2.0
Perl            Artistic-1.0-Perl         text   Artistic
Python-2.0      Python-2.0                text   -
QPL-1.0         QPL-1.0                   refuse -
W3C             W3C                       text   -
Zlib            Zlib                      none   -
Zope-1.0        LicenseRef-Zope-1.0       text   -
Zope-1.1        ZPL-1.1                   text   -
Zope-2.0        ZPL-2.0                   text   -
Zope-2.1        ZPL-2.1                   text   -
ZPL-2.1         ZPL-2.1                   text   -
MIT             MIT                       text   -
'
# DEP-5's "LICENCE with KEYWORD exception": the KEYWORD, the SPDX name of
# the exception, and what the licence asks with it ("-": what it asks
# without). The GCC-2.0 one is the permission that glibc and libgcc give
# with the LGPL as well as with the GPL: to link the file into any program
# and distribute that without any restriction coming from the file.
exceptions='
GCC-2.0    GCC-exception-2.0         none
GCC-3.1    GCC-exception-3.1         none
Classpath  Classpath-exception-2.0   source
Bison      Bison-exception-2.2       none
LLVM       LLVM-exception            none
Font       Font-exception-2.0        -
'

# prose_licence SOURCE PART FILE: the licence, as a DEP-5 name, of PART (a
# file, or ARCHIVE(MEMBER)) that a program links from the source package
# SOURCE, whose copyright file is prose, and whose debugging information
# names the source FILE (or nothing); then a tab and "named" where the
# licence of its source is known here, or "assumed" where it is taken to be
# the package's main licence. Debian's own static libraries carry no
# debugging information, so their parts are known by their file names.
prose_licence() {
    local part=$2 file=$3
    case $1 in
    glibc)
        case $file:$part in
        # sysdeps/*/crti.S and crtn.S give the link exception; Scrt1.o's
        # csu/init.c does not.
        */crti.S:* | */crtn.S:* | :crti.o | :crtn.o) printf 'LGPL-2.1+ with GCC-2.0 exception\tnamed\n' ;;
        ?*:* | :*crt1.o) printf 'LGPL-2.1+\tnamed\n' ;;
        # "Most of the GNU C library is under" the LGPL, the copyright file
        # says, and some of it under BSD, ISC and other terms, which a
        # member's name does not tell.
        *) printf 'LGPL-2.1+\tassumed\n' ;;
        esac
        ;;
    gcc-[0-9]* | gcc-mingw-w64)
        case $file:${part#*(} in
        # libgcc/soft-fp, glibc's software floating point, is under the
        # LGPL with the link exception.
        */soft-fp/*:* | \
            :add[sdtx]f3.o* | :sub[sdtx]f3.o* | :mul[sdtx]f3.o* | :div[sdtx]f3.o* | :neg[sdtx]f2.o* | \
            :eq[sdt]f2.o* | :ne[sdt]f2.o* | :ge[sdt]f2.o* | :gt[sdt]f2.o* | :le[sdt]f2.o* | :lt[sdt]f2.o* | \
            :unord[sdt]f2.o* | :fix[sdt]f[sdt]i.o* | :fixuns[sdt]f[sdt]i.o* | :float[sdt]i[sdt]f.o* | \
            :floatun[sdt]i[sdt]f.o* | :extend[sdhx]f[sdtx]f2.o* | :trunc[sdtx]f[sdhx]f2.o*)
            printf 'LGPL-2.1+ with GCC-2.0 exception\tnamed\n'
            ;;
        # "libgcc (libgcc/, gcc/libgcc2.[ch], gcc/unwind*, ...
        # gcc/crtstuff.c ...)" and libstdc++: the GPL with the GCC Runtime
        # Library Exception.
        *) printf 'GPL-3+ with GCC-3.1 exception\tnamed\n' ;;
        esac
        ;;
    *) return 1 ;;
    esac
}

# rank DEMAND: what a licence asks, as a number, least first.
rank() {
    case $1 in
    none) echo 0 ;;
    text) echo 1 ;;
    notice) echo 2 ;;
    source) echo 3 ;;
    refuse) echo 4 ;;
    esac
}

# simple_licence NAME: "SPDX DEMAND COMMON-LICENCE", parted by tabs, for one DEP-5 licence,
# perhaps "with KEYWORD exception", or status 1 when the tables do not know
# it.
simple_licence() {
    local name=$1 keyword='' spdx demand common exception exception_demand
    if [[ $name =~ ^(.+)\ with\ (.+)\ exception$ ]]; then
        name=${BASH_REMATCH[1]} keyword=${BASH_REMATCH[2]}
    fi
    # A version N.0 is the same as N: GPL-2.0+ is GPL-2+, Apache-2 Apache-2.0.
    read -r spdx demand common < <(awk -v n="$name" '
        function key(x) { x = tolower(x); if (x ~ /\.0\+$/) sub(/\.0\+$/, "+", x); else sub(/\.0$/, "", x); return x }
        BEGIN { n = key(n) } key($1) == n { print $2, $3, $4; exit }' <<<"$licences")
    [ -n "${spdx-}" ] || return 1
    if [ -n "$keyword" ]; then
        read -r exception exception_demand < <(awk -v n="${keyword,,}" 'tolower($1) == n { print $2, $3 }' <<<"$exceptions")
        [ -n "${exception-}" ] || return 1
        spdx="$spdx WITH $exception"
        [ "$exception_demand" = - ] || demand=$exception_demand
    fi
    printf '%s\t%s\t%s\n' "$spdx" "$demand" "$common"
}

die() {
    echo "components.sh: $*" >&2
    printf '%s\n' "$*" >"$build/notice.problem"
    exit 1
}

cd "$build"
outputs=(linked-packages.tsv notice.problem "$notice_name")
[ -z "$copyright_template" ] || outputs+=(debian/copyright)
rm -f "${outputs[@]}" licence-*.txt
work=$(mktemp -d)
# finish: on a failure, no output is left that a package could take, and
# notice.problem says why; a plain build goes on.
finish() {
    local status=$?
    rm -rf "$work"
    [ "$status" != 0 ] || return 0
    [ -s notice.problem ] || echo "components.sh failed (exit status $status): its messages are above" >notice.problem
    rm -f "${outputs[@]/notice.problem/}" licence-*.txt
    if [ "$mode" = optional ]; then
        echo "components.sh: warning: no package can be made of this build: $(cat notice.problem)" >&2
        exit 0
    fi
}
trap finish EXIT
[ "$mode" = required ] || [ "$mode" = optional ] || die "MODE is required or optional, not $mode"
[ -f "$map" ] || die "no link map $map in $build"

# The map's inputs: "LOAD FILE" for each file the linker read, and, under
# "Archive member included ...", "ARCHIVE(MEMBER)" at the start of a line
# for each member it took. Relative paths are the link's, from BUILD-DIR.
awk '/^Archive member included/ { members = 1; next }
    /^(As-needed library|Discarded input|Allocating common|Memory Configuration|Linker script)/ { members = 0 }
    members && /^[^ \t]/ && match($1, /\([^()]*\)$/) {
        print substr($1, 1, RSTART - 1) "\t" substr($1, RSTART + 1, RLENGTH - 2) }
    /^LOAD .*\.(o|obj)$/ { print substr($0, 6) "\t" }' "$map" >"$work/inputs"
[ -s "$work/inputs" ] || die "$map lists no input"

# owners PATH...: dpkg-query -S of the paths, which exits 1 when it finds
# no owner for some of them, and 2 when it could not look: only the first
# goes on.
owners() {
    local status=0
    dpkg-query -S -- "$@" 2>"$work/owners-errors" || status=$?
    if [ "$status" -gt 1 ] || grep -v '^dpkg-query: no path found matching pattern ' "$work/owners-errors" >"$work/owners-other"; then
        die "dpkg-query -S failed (exit status $status): $(head -n 3 "$work/owners-other" | tr '\n' ' ')"
    fi
}

# The source packages of the shared libraries that the program loads.
declare -A dynamic=()
libraries=$(sed -n 's/^LOAD \(.*\.so\(\.[0-9]*\)*\)$/\1/p' "$map" | xargs -r -d '\n' realpath -e | sort -u)
if [ -n "$libraries" ]; then
    mapfile -t paths <<<"$libraries"
    owners "${paths[@]}" >"$work/library-owners"
    # shellcheck disable=SC2016 # dpkg-query's own ${field} syntax
    library_sources=$(sed -n 's/^\([^ ]*\): \/.*$/\1/p' "$work/library-owners" | tr -d ' ' | tr ',' '\n' | sort -u |
        xargs -r dpkg-query -W -f='${source:Package}\n')
    for source in $library_sources; do
        dynamic[$source]=1
    done
fi

# Each input's owner, asked under its real path, with and without /usr in
# front (a merged /usr knows a file by its package's name for it), all in
# one question to dpkg, which reads its whole database for each.
build_real=$(realpath -e "$build")
: >"$work/real-inputs"
while IFS=$'\t' read -r file member; do
    real=$(realpath -e "$file")
    [[ $real == "$build_real"/* ]] || printf '%s\t%s\n' "$real" "$member" >>"$work/real-inputs"
done <"$work/inputs"
cut -f1 "$work/real-inputs" | sort -u | awk '{ print; if (sub(/^\/usr/, "")) print; else print "/usr" $0 }' >"$work/paths"
mapfile -t paths <"$work/paths"
[ ${#paths[@]} -gt 0 ] || die "$map lists no input from outside the build"
owners "${paths[@]}" >"$work/owners"
declare -A owner_of=()
while read -r owner path; do
    owner_of[$path]=${owner%:}
done < <(sed -n 's/^\([^ ]*\): \(\/.*\)$/\1: \2/p' "$work/owners")
: >"$work/parts"
while IFS=$'\t' read -r real member; do
    owner=${owner_of[$real]-${owner_of[${real#/usr}]-${owner_of[/usr$real]-}}}
    [ -n "$owner" ] || die "$real, which the program links, belongs to no Debian package (or to several): its licence cannot be known"
    printf '%s\t%s\t%s\n' "$owner" "$real" "$member" >>"$work/parts"
done <"$work/real-inputs"

# dep5 FILE: a DEP-5 copyright file's Files stanzas, one line each (their
# number, the patterns, then the licence), in the file's order; each
# stanza's copyright lines in $work/copyright/NUMBER, and each licence's
# text, by its name in lower case, in $work/texts.
dep5() {
    rm -rf "$work/texts" "$work/copyright" && mkdir "$work/texts" "$work/copyright"
    awk -v texts="$work/texts" -v copyright="$work/copyright" '
        function flush() {
            if (files != "") { print ++stanza "\t" files "\t" licence; printf "%s", lines >(copyright "/" stanza) }
            files = ""; field = ""; licence = ""; lines = ""
        }
        /^$/ { flush(); next }
        /^[A-Za-z-]+:/ {
            field = substr($0, 1, index($0, ":") - 1); value = substr($0, length(field) + 2)
            sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
            if (field == "Files") files = value
            if (field == "Copyright" && value != "") lines = lines "Copyright " value "\n"
            # The first paragraph that gives a licence a text gives it.
            if (field == "License") { licence = value; text = texts "/" tolower(value); collect = !(tolower(value) in got) }
            next
        }
        /^[ \t]/ && field == "Files" { line = $0; sub(/^[ \t]+/, "", line); files = files " " line; next }
        /^[ \t]/ && field == "Copyright" { line = $0; sub(/^[ \t]+/, "", line); lines = lines "Copyright " line "\n"; next }
        /^[ \t]/ && field == "License" && collect {
            got[tolower(licence)] = 1; line = substr($0, 2); if (line == ".") line = ""; print line >text; next }
        END { flush() }' "$1"
}

# part_sources OWNER: for each part in $work/owned, "PART SOURCES FILE
# MEMBER" (parted by tabs) in $work/sources: its name as the notice gives
# it, the source file that its debugging information names (nothing where
# it names none; the paths that it may be built from, parted by spaces,
# where only its name tells), and the file and archive member it is.
part_sources() {
    local file member number=0 objects=() status=0
    # Each archive's members unpacked once, and objdump asked once for all.
    rm -rf "$work/members" "$work/objects"
    while read -r file; do
        number=$((number + 1))
        mkdir -p "$work/members/$number"
        if awk -F'\t' -v f="$file" '$1 == f && $2 != "" { found = 1 } END { exit !found }' "$work/owned"; then
            (cd "$work/members/$number" && ar x "$file")
        fi
        while IFS=$'\t' read -r member; do
            if [ -n "$member" ]; then
                objects+=("$work/members/$number/$member")
            else
                objects+=("$file")
            fi
            printf '%s\t%s\t%s\n' "${objects[-1]}" "$file" "$member" >>"$work/objects"
        done < <(awk -F'\t' -v f="$file" '$1 == f { print $2 }' "$work/owned")
    done < <(cut -f1 "$work/owned" | sort -u)
    "$objdump" --dwarf=info "${objects[@]}" >"$work/dwarf" 2>"$work/dwarf-errors" || status=$?
    [ "$status" = 0 ] ||
        die "$objdump --dwarf=info failed (exit status $status) on what the program links from $1: $(head -n 3 "$work/dwarf-errors" | tr '\n' ' ')"
    # Every object is named in objdump's output, with or without a source.
    awk '/:[ \t]+file format / { object = $0; sub(/:[ \t]+file format .*/, "", object); print "F\t" object; next }
        /DW_AT_name/ && object != "" && !(object in name) {
            value = $0; sub(/.*: /, "", value); sub(/^\.\//, "", value); name[object] = value; print "N\t" object "\t" value }' \
        "$work/dwarf" >"$work/names"
    awk -F'\t' 'FILENAME == ARGV[1] { if ($1 == "F") seen[$2] = 1; else name[$2] = $3; next }
        !($1 in seen) { print "objdump says nothing of " $1 >"/dev/stderr"; exit 1 }
        { n = split($2, p, "/"); print ($3 == "" ? p[n] : p[n] "(" $3 ")") "\t" name[$1] "\t" $2 "\t" $3 }' \
        "$work/names" "$work/objects" >"$work/sources" 2>"$work/sources-errors" ||
        die "$objdump --dwarf=info did not read every part the program links from $1: $(cat "$work/sources-errors")"
}

# dep5_parts OWNER SOURCE: for each part in $work/sources, "PART STANZAS
# LICENCE HOW" (parted by tabs): the licence of the last stanza with a
# pattern that matches the source file its debugging information names, or
# for musl's a path its name stands for ("named"), or of the Files: * one
# when it names none, as an import library's stubs do ("assumed"); and
# every stanza that matches it with that licence, whose copyright lines the
# notice carries. Where a part may be built from one of several paths,
# each counts.
dep5_parts() {
    # musl's libc.a has no debugging information, but each member is named
    # after its source file: NAME.lo is built from src/AREA/NAME.c, or from
    # src/AREA/ARCH/NAME.s (or .S, .c) for the archive's architecture ARCH
    # (/usr/lib/ARCH-linux-musl), which takes the place of the first. The
    # member stands for each such path, with AREA each folder of src/ that
    # the copyright file names, or one it does not ("_").
    if [ "$2" = musl ]; then
        awk -F'\t' 'FILENAME == ARGV[1] {
                n = split($2, patterns, " ")
                for (i = 1; i <= n; i++) if (split(patterns[i], part, "/") > 2 && part[1] == "src" && part[2] !~ /[*?]/) areas[part[2]] = 1
                next
            }
            $2 != "" || $4 !~ /\.lo$/ { print; next }
            {
                arch = $3; sub(/-linux-musl\/[^\/]*$/, "", arch); sub(/.*\//, "", arch)
                name = $4; sub(/\.lo$/, "", name); areas["_"] = 1; paths = ""
                for (area in areas)
                    paths = paths " src/" area "/" name ".c src/" area "/" arch "/" name ".s src/" area "/" arch "/" name ".S src/" area "/" arch "/" name ".c"
                print $1 "\t" substr(paths, 2) "\t" $3 "\t" $4
            }' "$work/stanzas" "$work/sources" >"$work/sources.musl"
        mv "$work/sources.musl" "$work/sources"
    fi
    # DEP-5's * matches any characters, / too, and ? any one.
    awk -F'\t' -v package="$1" '
        FILENAME == ARGV[1] {
            n = split($2, patterns, " ")
            for (i = 1; i <= n; i++) {
                p = patterns[i]; gsub(/[][\\.^$+(){}|]/, "\\\\&", p); gsub(/\*/, ".*", p); gsub(/\?/, ".", p)
                regex[++count] = "^" p "$"; stanza[count] = $1; licence[count] = $3; everything[count] = (patterns[i] == "*")
            }
            next
        }
        {
            found = ""; n = split($2, paths, " "); split("", matched)
            for (i = 1; i <= count; i++) {
                hit = everything[i]
                for (j = 1; j <= n; j++) if (paths[j] ~ regex[i]) hit = 1
                if (hit) { found = i; matched[i] = 1 }
            }
            if (found == "") { print "no stanza of " package "'"'"'s copyright file covers " $1 >"/dev/stderr"; exit 1 }
            list = ""; split("", listed)
            for (i = 1; i <= count; i++)
                if ((i in matched) && licence[i] == licence[found] && !(stanza[i] in listed)) { listed[stanza[i]] = 1; list = list (list == "" ? "" : " ") stanza[i] }
            print $1 "\t" list "\t" licence[found] "\t" ($2 == "" ? "assumed" : "named")
        }' "$work/stanzas" "$work/sources" 2>"$work/match-errors" ||
        die "$(cat "$work/match-errors")"
}

# resolve LICENCE: the DEP-5 licence LICENCE, perhaps "A and B" or "A or
# B", in SPDX terms. Sets spdx, demand (the most that it asks; of an "or",
# the alternative that asks least, which the notice then follows), names
# (the simple licences whose texts the notice carries) and common (each
# one's file in /usr/share/common-licenses, or "-"). Status 1 when the
# tables do not know it.
resolve() {
    local value=$1 separator=" and " part row alternative alternative_demand alternative_common
    local alternatives=() plain=
    spdx='' demand='' names=() common=()
    [[ $value != *" or "* ]] || separator=" or "
    # Commas, and "and" beside "or", group licences in ways not read here.
    if [[ $value == *,* ]] || { [ "$separator" = " or " ] && [[ $value == *" and "* ]]; }; then
        return 1
    fi
    while :; do
        part=${value%%"$separator"*}
        row=$(simple_licence "$part") || return 1
        IFS=$'\t' read -r alternative alternative_demand alternative_common <<<"$row"
        plain=$alternative
        [[ $plain != *" "* ]] || alternative="($plain)"
        alternatives+=("$alternative")
        if [ "$separator" = " and " ]; then
            if [ -z "$demand" ] || [ "$(rank "$alternative_demand")" -gt "$(rank "$demand")" ]; then
                demand=$alternative_demand
            fi
            names+=("$part") common+=("$alternative_common")
        elif [ -z "$demand" ] || [ "$(rank "$alternative_demand")" -lt "$(rank "$demand")" ]; then
            demand=$alternative_demand names=("$part") common=("$alternative_common")
        fi
        [ "$part" != "$value" ] || break
        value=${value#*"$separator"}
    done
    if [ ${#alternatives[@]} = 1 ]; then
        spdx=$plain
    else
        printf -v spdx "%s${separator^^}" "${alternatives[@]}"
        spdx=${spdx%"${separator^^}"}
    fi
}

: >"$work/components"
: >"$work/licences"
: >"$work/groups"
owners=$(cut -f1 "$work/parts" | sort -u)
for owner in $owners; do
    package=${owner%%:*}
    version=$(dpkg-query -W -f='${Version}' "$owner")
    architecture=$(dpkg-query -W -f='${Architecture}' "$owner")
    # shellcheck disable=SC2016 # dpkg-query's own ${field} syntax
    read -r source source_version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$owner")
    [[ -n $version && -n $source_version ]] || die "dpkg-query gives no version of $owner"
    copyright=/usr/share/doc/$package/copyright
    awk -F'\t' -v o="$owner" '$1 == o { print $2 "\t" $3 }' "$work/parts" >"$work/owned"
    # Each part's licence: "PART STANZA LICENCE HOW", STANZA "-" for prose.
    dep5_file=
    if [[ -f $copyright && $(sed -n 1p "$copyright") == Format:*/copyright-format/1.0* ]]; then
        dep5_file=1
        dep5 "$copyright" >"$work/stanzas"
        part_sources "$owner"
        dep5_parts "$owner" "$source" >"$work/part-licences"
    else
        part_sources "$owner"
        : >"$work/part-licences"
        # (Not read with IFS, which would take two tabs for one.)
        while IFS= read -r line; do
            part=${line%%$'\t'*} part_source=${line#*$'\t'}
            part_source=${part_source%%$'\t'*}
            row=$(prose_licence "$source" "$part" "$part_source") ||
                die "$owner (source $source) is linked in, and its copyright file is not machine-readable: add its licence to prose_licence in cmake/components.sh"
            printf '%s\t-\t%s\n' "$part" "$row" >>"$work/part-licences"
        done <"$work/sources"
    fi
    [ -s "$work/part-licences" ] || die "no licence found for what the program links from $owner"
    expressions=()
    while read -r licence; do
        resolve "$licence" ||
            die "$owner's copyright file gives linked code the licence \"$licence\", which is not known here: add it to the table licences (or exceptions) in cmake/components.sh"
        parts=$(awk -F'\t' -v l="$licence" '$3 == l { print $1 }' "$work/part-licences" | sort | tr '\n' ' ')
        [ "$demand" != refuse ] ||
            die "$owner's code in the program (${parts% }) is under $spdx, which would put the program under that licence's terms rather than its own MIT licence: no package is made with it"
        expressions+=("$spdx")
        if [ "$demand" = source ]; then
            [ -n "${dynamic[$source]-}" ] ||
                die "the program contains code of $owner under $spdx, which asks that its source go with it, and the release carries none: link a C library that asks no such thing (the static presets link musl)"
            demand=text
        fi
        assumed=$(awk -F'\t' -v l="$licence" '$3 == l && $4 == "assumed"' "$work/part-licences" | wc -l)
        printf '%s\t%s\t%s\t%s\n' "$package" "$spdx" "$assumed" "${parts% }" >>"$work/groups"
        # The copyright lines of the stanzas that cover the parts, and the
        # text, of each licence that asks for them.
        stanzas=$(awk -F'\t' -v l="$licence" '$3 == l && $2 != "-" { n = split($2, s, " "); for (i = 1; i <= n; i++) print s[i] }' "$work/part-licences" | sort -un | tr '\n' ' ')
        for i in "${!names[@]}"; do
            name=${names[i]} key=$package-${names[i],,}
            row=$(simple_licence "$name")
            IFS=$'\t' read -r name_spdx name_demand _ <<<"$row"
            text=$work/texts/${name,,}
            [[ $name_spdx != LicenseRef-* ]] || [ -z "$dep5_file" ] || [ ! -s "$text" ] || cp "$text" "$work/licence-$name_spdx.txt"
            [ "$name_demand" != none ] || continue
            if [ -n "$dep5_file" ] && [ -s "$text" ]; then
                cp "$text" "$work/text-$key"
            elif [ "${common[i]}" != - ]; then
                cp "/usr/share/common-licenses/${common[i]}" "$work/text-$key"
            else
                die "$owner's copyright file gives the licence $name no text, and the table licences in cmake/components.sh names none in /usr/share/common-licenses"
            fi
            for stanza in $stanzas; do
                cat "$work/copyright/$stanza"
            done | awk '!seen[$0]++' >>"$work/copyright-$key"
            printf '%s\t%s\t%s\t%s\n' "$name_spdx" "$name_demand" "$owner" "$key" >>"$work/licences"
        done
    done < <(cut -f3 "$work/part-licences" | sort -u)
    mapfile -t expressions < <(printf '%s\n' "${expressions[@]}" | sort -u)
    # SPDX's AND of them, each compound one in brackets.
    joined=${expressions[0]}
    if [ ${#expressions[@]} -gt 1 ]; then
        joined=
        for expression in "${expressions[@]}"; do
            [[ $expression != *" "* ]] || expression="($expression)"
            joined+="${joined:+ AND }$expression"
        done
    fi
    parts=$(cut -f1 "$work/part-licences" | sort | tr '\n' ' ')
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$package" "$architecture" "$version" "$source" "$source_version" "$joined" \
        "$(wc -l <"$work/owned")" "${parts% }" >>"$work/components"
done
sort "$work/components" >"$work/linked-packages.tsv"

# The notice.
{
    echo "What the program contains"
    echo "========================="
    echo
    echo "The program is the distinct-digits authors' own code, under the MIT"
    echo "licence ($license_name), linked with code from these Debian packages. The"
    echo "linker's map of its build lists every part below, and nothing else"
    echo "went in."
    while IFS=$'\t' read -r package architecture version source source_version expression count parts; do
        echo
        echo "$package ($architecture) $version, from Debian's source package $source $source_version"
        echo "  Licence: $expression"
        echo "  Parts ($count):"
        awk -F'\t' -v p="$package" '$1 == p { print $2 "\t" $3 "\t" $4 }' "$work/groups" |
            while IFS=$'\t' read -r spdx assumed group; do
                echo "  - $(wc -w <<<"$group") under $spdx:"
                fold -s -w 72 <<<"$group" | sed 's/ *$//; s/^/      /'
                [ "$assumed" = 0 ] ||
                    fold -s -w 70 <<<"$assumed of them are taken to be under it: their debugging information names no source file, and this is the licence the copyright file gives the package's files at large." |
                    sed 's/ *$//; s/^/    /'
            done
    done <"$work/linked-packages.tsv"
    sort -u "$work/licences" | while IFS=$'\t' read -r expression demand owner key; do
        echo
        echo
        echo "The licence $expression, as $owner's code carries it"
        echo "------------------------------------------------------------------------"
        echo
        if [ -s "$work/copyright-$key" ]; then
            cat "$work/copyright-$key"
            echo
        fi
        cat "$work/text-$key"
        if [ "$demand" = notice ]; then
            for file in /usr/share/doc/"${owner%%:*}"/NOTICE*; do
                [ -f "$file" ] || continue
                echo
                echo "Its NOTICE file, $file:"
                echo
                case $file in
                *.gz) gzip -dc "$file" ;;
                *) cat "$file" ;;
                esac
            done
        fi
    done
} >"$work/notice"

# The .deb's copyright file: the same list as its header's Comment.
if [ -n "$copyright_template" ]; then
    {
        echo "Comment: The program in /usr/bin is linked with code from these Debian"
        echo " packages, as the link's map of its build shows:"
        while IFS=$'\t' read -r package architecture version source source_version expression count parts; do
            echo " ."
            echo " $package ($architecture) $version, of the source package $source $source_version:"
            echo " $count parts, under $expression."
        done <"$work/linked-packages.tsv"
        if grep -q LGPL-2.1 "$work/linked-packages.tsv"; then
            echo " The GNU Lesser General Public License 2.1 is in"
            echo " /usr/share/common-licenses/LGPL-2.1."
        fi
    } >"$work/comment"
    mkdir -p debian
    awk -v comment="$work/comment" '$0 == "@linked_components@" { while ((getline line <comment) > 0) print line; next } { print }' \
        "$copyright_template" >"$work/debian-copyright"
    mv "$work/debian-copyright" debian/copyright
fi
if [ "$line_end" = crlf ]; then
    sed 's/$/\r/' "$work/notice" >"$notice_name"
else
    cp "$work/notice" "$notice_name"
fi
for text in "$work"/licence-*.txt; do
    [ ! -f "$text" ] || mv "$text" .
done
mv "$work/linked-packages.tsv" linked-packages.tsv
