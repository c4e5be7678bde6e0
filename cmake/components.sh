#!/bin/bash
# What the linked program contains besides its own code, found from the
# linker's map of the build, never from a list kept by hand. Run by the
# build after each link:
#
#     bash cmake/components.sh MAP OBJDUMP BUILD-DIR NOTICE LICENSE LINE-END [COPYRIGHT]
#
# Every object and archive member that the map shows went in is mapped to
# the Debian package that owns it (dpkg-query -S), and to that package's
# licence for it: from the package's machine-readable (DEP-5) copyright
# file, stanza by stanza, by the source file that the member's debugging
# information names; else from the few source packages named below, whose
# copyright files are prose. A part that no package owns, or whose licence
# is not known here, stops the build, and so does one whose licence asks
# that its source go with the program: the release carries no source but
# its own. Shared libraries are dependencies, not contents, and are left
# out; what a program that loads a library's shared object links of it
# statically (glibc's start files and libc_nonshared.a) goes with the
# library's own permission to link it, as in every Debian package.
#
# It writes, in BUILD-DIR:
#   components.tsv  a line a package, its fields parted by tabs: PACKAGE,
#                   ARCHITECTURE, VERSION, SOURCE, SOURCE-VERSION, the
#                   SPDX licence expression, the number of parts, the parts
#   NOTICE          the notice for the package's users, beside the
#                   program's own LICENSE: each component, its version
#                   and licence, and the texts those licences require,
#                   with LF or CR LF (LINE-END: lf or crlf) line ends
#   debian/copyright  from the template COPYRIGHT, when given: its line
#                   @linked_components@ becomes a DEP-5 Comment with the
#                   same list
#   licence-ID.txt  the text of each licence from a DEP-5 file, for the
#                   release's bill of materials
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
map=$1 objdump=$2 build=$3 notice_name=$4 license_name=$5 line_end=$6 copyright_template=${7-}

die() {
    echo "components.sh: $*" >&2
    exit 1
}

# source_licence SOURCE: the licence of what a program links from the
# source package SOURCE, whose copyright file is prose, as that file says
# it: glibc's, libgcc's and the C++ runtime's.
source_licence() {
    case $1 in
    glibc) echo "LGPL-2.1-or-later" ;;
    gcc-[0-9]* | gcc-mingw-w64) echo "GPL-3.0-or-later WITH GCC-exception-3.1" ;;
    *) return 1 ;;
    esac
}
# spdx_licence NAME: the SPDX expression for a DEP-5 licence short name.
spdx_licence() {
    case $1 in
    ZPL-2.1) echo "ZPL-2.1" ;;
    MIT) echo "MIT" ;;
    LGPL-2.1+) echo "LGPL-2.1-or-later" ;;
    public-domain) echo "LicenseRef-public-domain" ;;
    *) return 1 ;;
    esac
}
# What each licence asks of a program distributed in binary form:
# "source" (its source must go with it or be offered beside it, with the
# licence's text), "text" (the notice and the licence's text), or "none".
licence_demand() {
    case $1 in
    LGPL-2.1-or-later) echo source ;;
    ZPL-2.1 | MIT) echo text ;;
    "GPL-3.0-or-later WITH GCC-exception-3.1" | LicenseRef-public-domain) echo none ;;
    *) return 1 ;;
    esac
}

cd "$build"
[ -f "$map" ] || die "no link map $map in $build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The map's inputs: "LOAD FILE" for each file the linker read, and, under
# "Archive member included ...", "ARCHIVE(MEMBER)" at the start of a line
# for each member it took. Relative paths are the link's, from BUILD-DIR.
awk '/^Archive member included/ { members = 1; next }
    /^(As-needed library|Discarded input|Allocating common|Memory Configuration|Linker script)/ { members = 0 }
    members && /^[^ \t]/ && match($1, /\([^()]*\)$/) {
        print substr($1, 1, RSTART - 1) "\t" substr($1, RSTART + 1, RLENGTH - 2) }
    /^LOAD .*\.(o|obj)$/ { print substr($0, 6) "\t" }' "$map" >"$work/inputs"
[ -s "$work/inputs" ] || die "$map lists no input"
# The source packages of the shared libraries the program loads (dpkg
# fails for a path no package owns; that one's owner is then none).
declare -A dynamic=()
# shellcheck disable=SC2016 # dpkg-query's own ${field} syntax
while read -r source; do
    dynamic[$source]=1
done < <(sed -n 's/^LOAD \(.*\.so\(\.[0-9]*\)*\)$/\1/p' "$map" | xargs -r -d '\n' realpath -e | sort -u |
    { xargs -r -d '\n' dpkg-query -S 2>/dev/null || true; } | sed -n 's/^\([^ ]*\): \/.*$/\1/p' | tr -d ' ' | tr ',' '\n' | sort -u |
    xargs -r dpkg-query -W -f='${source:Package}\n')

# Each input's owner, asked under its real path, with and without /usr in
# front (a merged /usr knows a file by its package's name for it), all in
# one question to dpkg, which reads its whole database for each.
build_real=$(realpath -e "$build")
: >"$work/real-inputs"
while IFS=$'\t' read -r file member; do
    real=$(realpath -e "$file")
    [[ $real == "$build_real"/* ]] || printf '%s\t%s\n' "$real" "$member" >>"$work/real-inputs"
done <"$work/inputs"
declare -A owner_of=()
while read -r owner path; do
    owner_of[$path]=${owner%:}
done < <(cut -f1 "$work/real-inputs" | sort -u | awk '{ print; if (sub(/^\/usr/, "")) print; else print "/usr" $0 }' |
    xargs -r -d '\n' dpkg-query -S 2>/dev/null | sed -n 's/^\([^ ]*\): \(\/.*\)$/\1: \2/p' || true)
: >"$work/parts"
while IFS=$'\t' read -r real member; do
    owner=${owner_of[$real]-${owner_of[${real#/usr}]-${owner_of[/usr$real]-}}}
    [ -n "$owner" ] || die "$real, which the program links, belongs to no Debian package (or to several): its licence cannot be known"
    printf '%s\t%s\t%s\n' "$owner" "$real" "$member" >>"$work/parts"
done <"$work/real-inputs"

# dep5 FILE: a DEP-5 copyright file's Files stanzas, one line each (the
# patterns, then the licence's short name), in the file's order, and each
# licence text in a file of its own in $work/texts.
dep5() {
    rm -rf "$work/texts" && mkdir "$work/texts"
    awk -v texts="$work/texts" '
        function flush() {
            if (files != "") print files "\t" licence
            files = ""; field = ""; licence = ""
        }
        /^$/ { flush(); next }
        /^[A-Za-z-]+:/ {
            field = substr($0, 1, index($0, ":") - 1); value = substr($0, length(field) + 2)
            sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
            if (field == "Files") files = value
            # The first paragraph that gives a licence a text gives it.
            if (field == "License") { licence = value; text = texts "/" value; collect = !(value in got) }
            next
        }
        /^[ \t]/ && field == "Files" { line = $0; sub(/^[ \t]+/, "", line); files = files " " line; next }
        /^[ \t]/ && field == "License" && collect {
            got[licence] = 1; line = substr($0, 2); if (line == ".") line = ""; print line >text; next }
        END { flush() }' "$1"
}

# part_licences PACKAGE SOURCE: for each part in $work/owned, the DEP-5
# short name of the stanza that covers it: the last one with a pattern that
# matches the source file its debugging information names (or, for musl's,
# a path its name stands for), or Files: * when it names none (as an import
# library's stubs do).
part_licences() {
    local file member number=0 objects=()
    # Each archive's members unpacked once, and objdump asked once for all.
    rm -rf "$work/members"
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
    "$objdump" --dwarf=info "${objects[@]}" 2>/dev/null |
        awk '/:[ \t]+file format / { object = $0; sub(/:[ \t]+file format .*/, "", object); next }
            /DW_AT_name/ && object != "" && !(object in name) {
                value = $0; sub(/.*: /, "", value); sub(/^\.\//, "", value); name[object] = value }
            END { for (o in name) print o "\t" name[o] }' >"$work/names" || true
    awk -F'\t' 'FILENAME == ARGV[1] { name[$1] = $2; next } { print $2 "\t" $3 "\t" name[$1] }' \
        "$work/names" "$work/objects" >"$work/sources"
    rm -f "$work/objects"
    # musl's libc.a has no debugging information, but each member is named
    # after its source file: NAME.lo is built from src/AREA/NAME.c, or from
    # src/AREA/ARCH/NAME.s (or .S, .c) for the archive's architecture ARCH
    # (/usr/lib/ARCH-linux-musl), which takes the place of the first. The
    # member stands for each such path, with AREA each folder of src/ that
    # the copyright file names, or one it does not ("_").
    if [ "$2" = musl ]; then
        awk -F'\t' 'FILENAME == ARGV[1] {
                n = split($1, patterns, " ")
                for (i = 1; i <= n; i++) if (split(patterns[i], part, "/") > 2 && part[1] == "src" && part[2] !~ /[*?]/) areas[part[2]] = 1
                next
            }
            $3 != "" || $2 !~ /\.lo$/ { print; next }
            {
                arch = $1; sub(/-linux-musl\/[^\/]*$/, "", arch); sub(/.*\//, "", arch)
                name = $2; sub(/\.lo$/, "", name); areas["_"] = 1; paths = ""
                for (area in areas)
                    paths = paths " src/" area "/" name ".c src/" area "/" arch "/" name ".s src/" area "/" arch "/" name ".S src/" area "/" arch "/" name ".c"
                print $1 "\t" $2 "\t" substr(paths, 2)
            }' "$work/stanzas" "$work/sources" >"$work/sources.musl"
        mv "$work/sources.musl" "$work/sources"
    fi
    # DEP-5's * matches any characters, / too, and ? any one.
    awk -F'\t' -v package="$1" '
        FILENAME == ARGV[1] {
            n = split($1, patterns, " ")
            for (i = 1; i <= n; i++) {
                p = patterns[i]; gsub(/[][\\.^$+(){}|]/, "\\\\&", p); gsub(/\*/, ".*", p); gsub(/\?/, ".", p)
                regex[++count] = "^" p "$"; licence[count] = $2; everything[count] = (patterns[i] == "*")
            }
            next
        }
        {
            found = ""; n = split($3, paths, " ")
            for (i = 1; i <= count; i++) {
                if (everything[i]) found = licence[i]
                for (j = 1; j <= n; j++) if (paths[j] ~ regex[i]) found = licence[i]
            }
            if (found == "") { print "no stanza of " package "'"'"'s copyright file covers " $2 " of " $1 >"/dev/stderr"; exit 1 }
            print found
        }' "$work/stanzas" "$work/sources"
}

: >"$work/components"
: >"$work/licences"
owners=$(cut -f1 "$work/parts" | sort -u)
for owner in $owners; do
    version=$(dpkg-query -W -f='${Version}' "$owner")
    architecture=$(dpkg-query -W -f='${Architecture}' "$owner")
    # shellcheck disable=SC2016 # dpkg-query's own ${field} syntax
    read -r source source_version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$owner")
    copyright=/usr/share/doc/${owner%%:*}/copyright
    awk -F'\t' -v o="$owner" '$1 == o { print $2 "\t" $3 }' "$work/parts" >"$work/owned"
    expressions=()
    if [[ -f $copyright && $(sed -n 1p "$copyright") == Format:*/copyright-format/1.0* ]]; then
        dep5 "$copyright" >"$work/stanzas"
        part_licences "$owner" "$source" >"$work/part-licences"
        mapfile -t names < <(sort -u "$work/part-licences")
        [ ${#names[@]} -gt 0 ] || die "no licence found for what the program links from $owner"
        for name in "${names[@]}"; do
            expression=$(spdx_licence "$name") ||
                die "$owner's copyright file gives linked code the licence $name, whose SPDX name is not known here: add it to spdx_licence"
            expressions+=("$expression")
            [ ! -s "$work/texts/$name" ] || cp "$work/texts/$name" "licence-$expression.txt"
        done
    else
        expression=$(source_licence "$source") ||
            die "$owner (source $source) is linked in, and its copyright file is not machine-readable: add its licence to source_licence"
        expressions+=("$expression")
    fi
    mapfile -t expressions < <(printf '%s\n' "${expressions[@]}" | sort -u)
    for expression in "${expressions[@]}"; do
        this=$(licence_demand "$expression") || die "what $expression asks of a program is not known here: add it to licence_demand"
        if [ "$this" = source ]; then
            [ -n "${dynamic[$source]-}" ] ||
                die "the program contains code of $owner under $expression, which asks that its source go with it, and the release carries none: link a C library that asks no such thing (the static presets link musl)"
            this=text
        fi
        echo "$expression	$this	$owner	$copyright" >>"$work/licences"
    done
    # SPDX's AND of them, a WITH expression in brackets.
    joined=${expressions[0]}
    if [ ${#expressions[@]} -gt 1 ]; then
        joined=
        for expression in "${expressions[@]}"; do
            [[ $expression != *" WITH "* ]] || expression="($expression)"
            joined+="${joined:+ AND }$expression"
        done
    fi
    parts=$(awk -F'\t' '{ n = split($1, p, "/"); print ($2 == "" ? p[n] : p[n] "(" $2 ")") }' "$work/owned" | sort | tr '\n' ' ')
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "${owner%%:*}" "$architecture" "$version" "$source" "$source_version" "$joined" \
        "$(wc -l <"$work/owned")" "${parts% }" >>"$work/components"
done
sort "$work/components" >components.tsv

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
        fold -s -w 70 <<<"$parts" | sed 's/ *$//; s/^/    /'
    done <components.tsv
    sort -u -t$'\t' -k1,1 "$work/licences" | while IFS=$'\t' read -r expression demand owner copyright; do
        [ "$demand" != none ] || continue
        echo
        echo
        echo "The licence $expression, as $owner's code carries it"
        echo "------------------------------------------------------------------------"
        echo
        case $expression in
        LGPL-2.1-or-later) cat /usr/share/common-licenses/LGPL-2.1 ;;
        *)
            # A DEP-5 licence: the copyright lines of the stanzas that
            # give it, then its text.
            awk -v l="License: ${expression}" '
                /^$/ { if (lic && cr != "") printf "%s", cr; cr = ""; lic = 0; f = 0; next }
                /^Copyright:/ { f = 1; cr = "Copyright " substr($0, 12) "\n"; next }
                /^[ \t]/ && f { line = $0; sub(/^[ \t]+/, "", line); cr = cr "Copyright " line "\n"; next }
                { f = 0 }
                $0 == l { lic = 1 }
                END { if (lic && cr != "") printf "%s", cr }' "$copyright"
            echo
            cat "licence-$expression.txt"
            ;;
        esac
    done
} >"$work/notice"
if [ "$line_end" = crlf ]; then
    sed 's/$/\r/' "$work/notice" >"$notice_name"
else
    cp "$work/notice" "$notice_name"
fi

# The .deb's copyright file: the same list as its header's Comment.
[ -n "$copyright_template" ] || exit 0
{
    echo "Comment: The program in /usr/bin is linked with code from these Debian"
    echo " packages, as the link's map of its build shows:"
    while IFS=$'\t' read -r package architecture version source source_version expression count parts; do
        echo " ."
        echo " $package ($architecture) $version, of the source package $source $source_version:"
        echo " $count parts, under $expression."
    done <components.tsv
    if grep -q LGPL-2.1 components.tsv; then
        echo " The GNU Lesser General Public License 2.1 is in"
        echo " /usr/share/common-licenses/LGPL-2.1."
    fi
} >"$work/comment"
mkdir -p debian
awk -v comment="$work/comment" '$0 == "@linked_components@" { while ((getline line <comment) > 0) print line; next } { print }' \
    "$copyright_template" >debian/copyright
