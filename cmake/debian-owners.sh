#!/bin/bash
# The Debian packages that own files, as dpkg knows them. Run by
# cmake/notice.pl for what the program links in, and by tools/release for
# what its builds used:
#
#     bash cmake/debian-owners.sh PATH...
#
# For each PATH that a package owns, a line "PATH<tab>PACKAGE", one for
# each owner; a PATH that none owns has no line. dpkg is asked under each
# name a file may have: the PATH as given and its real path, each with
# /usr in front and without, as with a merged /usr dpkg knows a file only by
# the name its package gave it (Debian 12 has /bin/gzip, run as
# /usr/bin/gzip). All in one question, as dpkg reads its whole database
# for each. Exit status 2 when dpkg-query could not look.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
names=$(for path in "$@"; do
    real=$(realpath -m -- "$path")
    for name in "$path" "$real"; do
        printf '%s\t%s\n' "$path" "$name"
        case $name in
        /usr/*) printf '%s\t%s\n' "$path" "${name#/usr}" ;;
        *) printf '%s\t%s\n' "$path" "/usr$name" ;;
        esac
    done
done | sort -u)
[ -n "$names" ] || exit 0
asked=$(cut -f2 <<<"$names" | sort -u)
mapfile -t asked <<<"$asked"
# dpkg-query -S exits 1 when some name has no owner, which is an answer,
# and 2 when it could not look.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
owners=$(dpkg-query -S -- "${asked[@]}" 2>"$errors") || status=$?
other=$(grep -v '^dpkg-query: no path found matching pattern ' "$errors" || true)
if [ "$status" -gt 1 ] || [ -n "$other" ]; then
    echo "dpkg-query -S failed (exit status $status): ${other//$'\n'/ }" >&2
    exit 2
fi
# "PACKAGE[, PACKAGE...]: NAME" lines, and "diversion by ..." ones, which
# name no owner.
awk -F'\t' 'FILENAME == "-" { if (!/^diversion by /) { i = index($0, ": "); owners[substr($0, i + 2)] = substr($0, 1, i - 1) }; next }
    $2 in owners { n = split(owners[$2], packages, ", "); for (i = 1; i <= n; i++) print $1 "\t" packages[i] }' \
    - <(echo "$names") <<<"$owners" | sort -u
