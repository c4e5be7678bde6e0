# The notice that cmake/notice.pl made after the link of a package build.
# notice.pl refuses a map that links what it cannot give a notice of,
# saying why and leaving none of its outputs, not even those of a run
# before, and it writes the same in a French packager's locale. The notice
# already carries what a member of a linked archive needs that the program
# does not use: a change of the program that links that member too needs
# no new notice.
#
#     bash notice.sh PERL NOTICE-PL COMPILER MAP BUILD-DIR NOTICE-NAME LICENSE-NAME lf|crlf [COPYRIGHT-IN]
#
# MAP and what follows are the arguments that the build gave notice.pl;
# COMPILER is the build's, whose start file it copies. notice.pl runs here
# on maps of the build's map's LOAD lines from outside the build, into a
# scratch folder: the build's own outputs are the package's. The program
# itself never runs.
set -euo pipefail
shopt -s inherit_errexit
# Every tool here answers in C, so that what they say can be read.
export LC_ALL=C
perl=$1 notice_pl=$2 compiler=$3 map=$4 build=$5
shift 5
arguments=("$@")
notice_name=$1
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

# run FOLDER LOCALE LINES: notice.pl in LOCALE on a map of LINES, into
# FOLDER (in the scratch folder); its exit status in $status, and what it
# wrote in $said.
run() {
    printf '%s\n' "$3" >"$work/$1.map"
    mkdir -p "$work/$1"
    status=0
    said=$(LANG=$2 LC_ALL=$2 "$perl" "$notice_pl" "$work/$1.map" "$work/$1" "${arguments[@]}" 2>&1) ||
        status=$?
}

# A map of the build's own parts makes the build's notice: the runs below
# are refused for their one change alone.
own=$(grep '^LOAD /' "$map")
run good C "$own"
problems=()
[ "$status:$said" = 0: ] || problems+=("exit status $status: $said")
cmp -s "$work/good/$notice_name" "$build/$notice_name" || problems+=("its $notice_name is not the build's")
result "the build's map, in the scratch folder" "${problems[@]}"

# Each refusal: what it links, whether the map holds the build's own parts
# too, the line that it adds, and the reason.
libcrypt=$(realpath -e "$(cc -print-file-name=libcrypt.a)")
owner=$(dpkg-query -S "$libcrypt")
mkdir "$work/files"
cp "$("$compiler" -print-file-name=crtbegin.o)" "$work/files/"
while IFS='|' read -r name with line reason; do
    [ "$with" = alone ] || line=$own$'\n'$line
    # It starts with the outputs of the good run, which it must remove.
    rm -rf "$work/refused"
    cp -R "$work/good" "$work/refused"
    run refused C "$line"
    problems=()
    [ "$status" = 1 ] || problems+=("exit status $status, wanted 1")
    [ "$said" = "notice.pl: $reason" ] || problems+=("it said: $said" "wanted: notice.pl: $reason")
    left=$(find "$work/refused" -type f -printf "%P ")
    [ -z "$left" ] || problems+=("it left: $left")
    result "refuses $name" "${problems[@]}"
done <<END
libcrypt.a, of a package not on its list|own|LOAD $libcrypt|a part from any other package: $libcrypt, of ${owner%%: *} (source package libxcrypt)
a copy of a start file|own|LOAD $work/files/crtbegin.o|a file that no package owns: $work/files/crtbegin.o
no part from outside the build|alone|LOAD linker stubs|a map that cannot be read: $work/refused.map has no LOAD line from outside $work/refused
END

# A French packager's run, whose tools would answer in French, makes the
# same outputs.
if [ "$(LC_ALL=fr_FR.UTF-8 locale charmap 2>/dev/null)" != UTF-8 ]; then
    echo "skip: the same in French (no locale fr_FR.UTF-8: install locales-all)"
    skipped=1
else
    run french fr_FR.UTF-8 "$own"
    problems=()
    [ "$status:$said" = 0: ] || problems+=("exit status $status: $said")
    differences=$(diff -r "$work/good" "$work/french") || problems+=("$differences")
    result "the same in French" "${problems[@]}"
fi

# carries NOTICE COPYRIGHT SOURCE: NOTICE has the copyright lines and the
# licence text of the stanza of the DEP-5 file COPYRIGHT that covers SOURCE
# (the last whose Files match it), or says which line it lacks.
carries() {
    # shellcheck disable=SC2016 # Perl's variables, not the shell's
    "$perl" -MDpkg::Control::HashCore -e '
        my ($notice, $copyright, $source) = @ARGV;
        my $text = do { local $/; open my $fh, "<", $notice or die "$notice: $!\n"; <$fh> } =~ s/\r//gr;
        open my $fh, "<", $copyright or die "$copyright: $!\n";
        my ($stanza, %texts);
        while ((my $p = Dpkg::Control::HashCore->new(allow_duplicate => 1))->parse($fh, $copyright)) {
            $texts{$1} = $2 if !$p->{Files} && ($p->{License} // "") =~ /^(.*?)\n(.*)\z/s;
            $stanza = $p if grep { my $re = quotemeta($_) =~ s/\\\*/.*/gr =~ s/\\\?/./gr; $source =~ /^$re\z/ }
                split " ", $p->{Files} // "";
        }
        $stanza or die "no stanza of $copyright covers $source\n";
        my ($licence, $body) = split /\n/, $stanza->{License}, 2;
        $body //= $texts{$licence} // die "$copyright gives $licence no text\n";
        for (split(/\n/, $stanza->{Copyright}), split /\n/, $body) {
            s/^\s+//;
            $_ eq "" || index($text, $_) >= 0 or die "it lacks, of $licence: $_\n";
        }' "$@"
}
# Each archive that a build may link, and a source file of one of its
# members that the program does not link (a C library's strtok_r and
# regcomp); the notice has it from the copyright file of the archive's
# package. A glibc build links no such archive.
while read -r archive source; do
    file=$(grep -m 1 -E "^LOAD /(.*/)?$archive\$" "$map") || continue
    package=$(dpkg-query -S "$(realpath -e "${file#LOAD }")")
    package=${package%%[:,]*}
    problems=()
    lacks=$(carries "$build/$notice_name" "/usr/share/doc/$package/copyright" "$source" 2>&1) || problems+=("$lacks")
    result "carries $package's notice of $source" "${problems[@]}"
done <<'END'
libmingwex\.a mingw-w64-crt/stdio/strtok_r.c
libc\.a src/regex/regcomp.c
END

finished=1
[ "$failed" = 0 ] || exit 1
[ "$skipped" = 0 ] || exit 77
