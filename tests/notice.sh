# The notice that cmake/notice.sh made after the link of a package build.
# Run again on the build's map, into a scratch folder, it makes the same
# outputs, in a French packager's locale too; it refuses a map that links
# what it cannot name, in one line, leaving no output, not even a run's
# before; and the notice carries the copyright file of the package of the
# C library that the program links, whole. The program itself never runs.
#
#     bash notice.sh NOTICE-SH MAP BUILD-DIR NOTICE-NAME LICENSE-NAME lf|crlf
#
# MAP and what follows are the arguments that the build gave NOTICE-SH.
set -euo pipefail
shopt -s inherit_errexit
# Every tool here answers in C, so that what they say can be read.
export LC_ALL=C
notice_sh=$1 map=$2 build=$3
shift 3
arguments=("$@")
notice_name=$1 line_end=$3
work=$(realpath -e "$(mktemp -d)")
failed=0 skipped=0 finished=
trap 'rm -rf "$work"
    [ -n "$finished" ] || { echo "FAIL: the script stopped before its last case"; exit 1; }' EXIT
trap 'exit 1' HUP INT TERM

# result NAME [PROBLEM...]: "ok:" for a case without problems, else
# "FAIL:" and each problem.
result() {
    if [ $# = 1 ]; then
        echo "ok:   $1"
    else
        printf 'FAIL: %s\n' "$1"
        printf '      %s\n' "${@:2}"
        failed=1
    fi
}

# run FOLDER LOCALE LINES: notice.sh in LOCALE, on a map of LINES, into
# FOLDER (in the scratch folder); its exit status in $status, and what it
# wrote in $said.
run() {
    printf '%s\n' "$3" >"$work/$1.map"
    mkdir -p "$work/$1"
    status=0
    said=$(LANGUAGE=${2%%.*} LANG=$2 LC_ALL=$2 bash "$notice_sh" "$work/$1.map" "$work/$1" \
        "${arguments[@]}" 2>&1) || status=$?
}

# The build's map makes the build's outputs, whatever the packager's
# locale.
own=$(<"$map")
while read -r locale charmap; do
    if [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" != "$charmap" ]; then
        echo "skip: the build's map in $locale (no locale $locale here: install locales-all)"
        skipped=1
        continue
    fi
    run "good-$locale" "$locale" "$own"
    problems=()
    [ "$status:$said" = 0: ] || problems+=("exit status $status: $said")
    for output in "$notice_name" linked-packages.tsv; do
        cmp -s "$work/good-$locale/$output" "$build/$output" || problems+=("its $output is not the build's")
    done
    result "the build's map, in $locale" "${problems[@]}"
done <<'END'
C ANSI_X3.4-1968
fr_FR.UTF-8 UTF-8
END

# Each refusal: what it links, whether the map holds the build's own parts
# too, the line that it adds, and the reason.
libcrypt=$(realpath -e "$(cc -print-file-name=libcrypt.a)")
owner=$(dpkg-query -S "$libcrypt")
start=$(sed -n '/^LOAD \/.*\/crt[^/]*\.o$/{s/^LOAD //p;q}' "$map")
mkdir "$work/files"
cp "$start" "$work/files/"
start=$work/files/${start##*/}
while IFS='|' read -r name with line reason; do
    if [ "$with" = own ]; then line=$own$'\n'$line; else line=$(grep -v '^LOAD /' "$map"); fi
    # It starts with the outputs of a good run, which it must remove.
    rm -rf "$work/refused"
    cp -R "$work/good-C" "$work/refused"
    run refused C "$line"
    problems=()
    [ "$status" = 1 ] || problems+=("exit status $status, wanted 1")
    [ "$said" = "notice: $reason" ] || problems+=("it said: $said" "wanted: notice: $reason")
    left=$(find "$work/refused" -type f -printf "%P ")
    [ -z "$left" ] || problems+=("it left: $left")
    result "refuses $name" "${problems[@]}"
done <<END
libcrypt.a, of a package not on its list|own|LOAD $libcrypt|a part from any other package: $libcrypt, of ${owner%%: *} (source package libxcrypt)
a copy of a start file|own|LOAD $start|a file that no package owns: $start
no part from outside the build|alone||a map that cannot be read: $work/refused.map has no LOAD line from outside $work/refused
END

# The C library's archive that the program links (musl's libc.a,
# MinGW-w64's libmingwex.a; a glibc build links none): the notice carries
# its package's copyright file whole, with the notice's line ends.
archive=$(sed -nE '/^LOAD \/.*\/(libc|libmingwex)\.a$/{s/^LOAD //p;q}' "$map")
if [ -n "$archive" ]; then
    owner=$(dpkg-query -S "$(realpath -e "$archive")")
    copyright=/usr/share/doc/${owner%%[:,]*}/copyright
    expected=$(echo "Its notice, $copyright, whole:" && cat "$copyright")
    [ "$line_end" = lf ] || expected=${expected//$'\n'/$'\r\n'}$'\r'
    problems=()
    [[ $(<"$build/$notice_name") == *"$expected"* ]] || problems+=("it lacks $copyright whole, in $line_end line ends")
    result "carries ${owner%%: *}'s copyright file" "${problems[@]}"
fi

finished=1
[ "$failed" = 0 ] || exit 1
[ "$skipped" = 0 ] || exit 77
