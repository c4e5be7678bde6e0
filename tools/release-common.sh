# What tools/release (which makes a release), tools/sign-release (which
# signs one) and tools/check-release (which rebuilds one from its
# downloads) share: the shipped presets, the maintainer's rule, the
# environment every step runs in, and the build of one package. Sourced by
# them, and by CI for the shipped presets, the build record's reader and
# the documents' reader. Each of those runs with set -euo pipefail and
# inherit_errexit, which the functions here rely on.

# The presets that ship, one package each. This is the one list: CI and
# the documents take it from here.
# shellcheck disable=SC2034 # read by the scripts that source this
shipped_presets=(linux-x86_64 linux-x86_64-static linux-arm64 linux-arm64-static windows-x86)
# shellcheck disable=SC2034 # read by the scripts that source this
name=distinct-digits
clean_path=/usr/bin:/bin:/usr/sbin:/sbin
# shellcheck disable=SC2034 # read by the scripts that source this
environment_record=(LC_ALL=C TZ=UTC "umask 022" "PATH=$clean_path")

die() {
    echo "tools/${0##*/}: $*" >&2
    exit 1
}

# clean_environment WORK: set clean_command to the command that runs bash
# with only these variables, Debian's own tools first on PATH, and umask
# 022, so that no variable of the caller's reaches a byte. The work folder
# WORK holds the builds, HOME and TMPDIR. Every process of the release
# carries HOME=WORK/home, which is how tools/release finds any that outlive
# it.
clean_environment() {
    mkdir -p "$1/home" "$1/tmp"
    clean_command=(/usr/bin/env -i PATH="$clean_path" HOME="$1/home" TMPDIR="$1/tmp"
        TZ=UTC LC_ALL=C /bin/bash -c 'umask 022 && exec /bin/bash "$@"' bash)
}

# rerun_in_clean_environment WORK SCRIPT ARGUMENT...: run SCRIPT again in
# the clean environment, in place of this process. SCRIPT finds
# --in-clean-environment WORK before its ARGUMENTs.
rerun_in_clean_environment() {
    local work=$1 script=$2
    shift 2
    clean_environment "$work"
    exec "${clean_command[@]}" "$script" --in-clean-environment "$work" "$@"
}

# begin_step STEP [PRESET]: the step that runs now, for the last line of a
# release that fails in it.
begin_step() {
    echo "$1${2:+ of preset $2}" >"$work/step"
}

# project_version: the version in the CMakeLists.txt on standard input, as
# its project() gives it.
project_version() {
    sed -n '/^ *VERSION [0-9][0-9.]*$/{s/^ *VERSION //p;q}'
}

# maintainer_problem MAINTAINER: why MAINTAINER cannot be a release's
# maintainer, on standard output with status 1, or nothing and status 0.
# The one rule: tools/release refuses before the build what it would fail
# on or its check would refuse, and tools/check-release refuses a record
# that the release would not have written. It is Debian's "Name <address>"
# on one line, any letters in the name, and none of the characters that
# the files and commands carrying it read as syntax.
maintainer_problem() {
    local LC_ALL=C form='^[^<>[:space:]]([^<>]*[^<>[:space:]])? <[^<>@[:space:]]+@[^<>@[:space:]]+>$'
    # shellcheck disable=SC2016 # the characters themselves, not expansions
    local syntax=';"\$`'
    if [ -z "$1" ]; then
        echo "it is empty"
    elif [[ $1 == *[[:cntrl:]]* ]]; then
        echo "it holds a control character (a tab, a line end or another)"
    elif [[ $1 == *,* ]]; then
        echo "it holds a comma, which Debian reads as a list of maintainers"
    elif [[ $1 == *["$syntax"]* ]]; then
        local found=${1//[!"$syntax"]/}
        echo "it holds ${found:0:1}, which CMake or the shell reads as syntax, not text"
    elif ! [[ $1 =~ $form ]]; then
        echo "it is not \"Name <address>\": a name, one space, and an address with one @ in <>"
    else
        return 0
    fi
    return 1
}

# need TOOL PACKAGE: TOOL, which a step runs, is installed.
need() {
    command -v "$1" >/dev/null || die "$1 is not in $clean_path (Debian: apt-get install $2)"
}

# build_package PRESET [CMAKE-OPTION...]: configure the PRESET build in
# $work/build/PRESET from the unpacked source package in $source, build it,
# test it (while making a release) and pack it with cpack. The build and
# cpack are traced for the .buildinfo: what they run and read is what goes
# into the package. Configuring is not, as the tests' own use of strace
# cannot run under it.
build_package() {
    local preset=$1 build=$work/build/$1
    shift
    echo "+ $preset: configure, build, test and pack"
    # Each step stops it, also where a caller's || turns set -e off.
    begin_step configure "$preset"
    (cd "$source" && cmake --preset "$preset" -B "$build" -Werror=dev -Werror=deprecated "$@") ||
        return
    begin_step build "$preset"
    traced "$preset-build" cmake --build "$build" || return
    # shellcheck disable=SC2154 # mode is set by the script that sources this
    if [ "$mode" = make ]; then
        begin_step test "$preset"
        ctest --test-dir "$build" --output-on-failure --no-tests=error || return
    fi
    begin_step pack "$preset"
    traced "$preset-cpack" cpack --config "$build/CPackConfig.cmake" -B "$build/packages"
}

# traced NAME COMMAND...: run COMMAND, noting each file that it and its
# children run or open in $work/traces/NAME (while making a release; a
# check does not need to know).
traced() {
    local trace=$work/traces/$1
    shift
    if [ "$mode" = make ]; then
        mkdir -p "$work/traces"
        strace -f -qq -s 4096 -e trace=execve,open,openat -e status=successful \
            -o "$trace" "$@"
    else
        "$@"
    fi
}

# built_using: every source package of the code the shipped programs link,
# as "SOURCE (= VERSION)", one a line and each but the last with a comma,
# as the .buildinfo's Built-Using holds them.
built_using() {
    local preset
    for preset in "${shipped_presets[@]}"; do
        awk -F'\t' '{ print $4 " (= " $5 ")" }' "$work/build/$preset/components.tsv"
    done | LC_ALL=C sort -u | sed '$!s/$/,/'
}

# write_sbom FOLDER VERSION COMMIT EPOCH PACKAGE-LINE...: the bill of
# materials of release VERSION, made of COMMIT at the time EPOCH, an
# SPDX 2.3 document, on standard output, with NTIA's minimum elements for
# each: every download in FOLDER but the records about them (the
# .buildinfo, SHA256SUMS and its signature, and this document), with its
# SHA-256, its supplier (the licence's copyright holder, from the unpacked
# source package in $source) and package URL; for each package, the Debian
# packages whose code its program contains, from its build's
# components.tsv, one element each, with their versions, licences, package
# URLs and parts; and each .deb's runtime dependencies, from its Depends.
# Each PACKAGE-LINE is a Release-Files line, "FILE PRESET PROGRAM".
write_sbom() {
    local folder=$1 version=$2 commit=$3 epoch=$4 entry file preset program text text_name authors architecture
    shift 4
    authors=$(sed -n 's/^Copyright (c) [-0-9, ]* //p' "$source/LICENSE" | head -n 1)
    [ -n "$authors" ] || die "$source/LICENSE has no line \"Copyright (c) YEARS HOLDER\""
    {
        printf 'D\t%s\t%s\tsource\t%s\n' "$name-$version.tar.gz" \
            "$(sha256sum <"$folder/$name-$version.tar.gz" | cut -d' ' -f1)" "$version"
        printf 'U\t%s\tpkg:generic/%s@%s?file_name=%s\n' "$name-$version.tar.gz" "$name" "$version" "$name-$version.tar.gz"
        for entry in "$@"; do
            read -r file preset program <<<"$entry"
            printf 'D\t%s\t%s\tpackage\t%s\n' "$file" "$(sha256sum <"$folder/$file" | cut -d' ' -f1)" "$version"
            awk -F'\t' -v file="$file" '{ print "C\t" file "\t" $1 "\t" $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6 "\t" $7 "\t" $8 }' \
                "$work/build/$preset/components.tsv"
            if [[ $file == *.deb ]]; then
                architecture=$(dpkg-deb -f "$folder/$file" Architecture)
                printf 'U\t%s\tpkg:deb/%s/%s@%s?arch=%s\n' "$file" "$name" "$name" "$version" "$architecture"
                # Each package of Depends, with the versions it takes; of
                # alternatives, each.
                dpkg-deb -f "$folder/$file" Depends | awk -v file="$file" -v arch="$architecture" '{
                    n = split($0, entries, / *, */)
                    for (i = 1; i <= n; i++) {
                        m = split(entries[i], alternatives, / *\| */)
                        for (j = 1; j <= m; j++) {
                            package = alternatives[j]; sub(/ .*/, "", package); constraint = ""
                            if (match(alternatives[j], /\(.*\)/)) constraint = substr(alternatives[j], RSTART + 1, RLENGTH - 2)
                            print "R\t" file "\t" package "\t" arch "\t" constraint
                        }
                    }
                }'
            else
                printf 'U\t%s\tpkg:generic/%s@%s?file_name=%s\n' "$file" "$name" "$version" "$file"
            fi
            for text in "$work/build/$preset"/licence-LicenseRef-*.txt; do
                [ -f "$text" ] || continue
                text_name=${text##*/licence-}
                printf 'T\t%s\t%s\n' "${text_name%.txt}" "$(jq -Rs . <"$text")"
            done
        done
    } | jq -R -s --arg name "$name" --arg version "$version" --arg commit "$commit" --arg authors "$authors" \
        --arg created "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)" '
        def id(s): "SPDXRef-" + (s | gsub("[^A-Za-z0-9.-]"; "-"));
        def component_id: id(.[1] + "-deb-" + .[2] + "-" + .[3] + "-" + .[4]);
        def dependency_id: id(.[1] + "-depends-" + .[2]);
        def all_of(list): list | unique | map(if test(" WITH ") then "(" + . + ")" else . end) | join(" AND ");
        [split("\n")[] | select(length > 0) | split("\t")] as $rows
        | ($rows | map(select(.[0] == "D"))) as $downloads
        | ($rows | map(select(.[0] == "C"))) as $components
        | ($rows | map(select(.[0] == "R"))) as $dependencies
        | ($rows | map(select(.[0] == "U")) | map({key: .[1], value: .[2]}) | from_entries) as $purls
        | {
            spdxVersion: "SPDX-2.3",
            dataLicense: "CC0-1.0",
            SPDXID: "SPDXRef-DOCUMENT",
            name: ($name + "-" + $version),
            documentNamespace: ("https://distinct-digits.invalid/spdx/" + $name + "-" + $version + "-" + $commit),
            creationInfo: {
                created: $created,
                creators: ["Organization: " + $authors, "Tool: " + $name + "-tools-release-" + $version]
            },
            packages: ([$downloads[] | .[1] as $file | {
                    name: $file,
                    SPDXID: id("download-" + $file),
                    versionInfo: .[4],
                    packageFileName: $file,
                    downloadLocation: "NOASSERTION",
                    filesAnalyzed: false,
                    checksums: [{algorithm: "SHA256", checksumValue: .[2]}],
                    licenseConcluded: all_of(["MIT"] + [$components[] | select(.[1] == $file) | .[7]]),
                    licenseDeclared: "MIT",
                    copyrightText: "NOASSERTION",
                    supplier: ("Organization: " + $authors),
                    externalRefs: [{referenceCategory: "PACKAGE-MANAGER", referenceType: "purl",
                        referenceLocator: $purls[$file]}]
                }]
                + [$components[] | {
                    name: .[2],
                    SPDXID: component_id,
                    versionInfo: .[4],
                    supplier: "Organization: Debian",
                    downloadLocation: "NOASSERTION",
                    filesAnalyzed: false,
                    sourceInfo: ("built from the Debian source package " + .[5] + " " + .[6]),
                    licenseConcluded: .[7],
                    licenseDeclared: "NOASSERTION",
                    copyrightText: "NOASSERTION",
                    comment: ("The " + .[8] + " parts of it that the program in " + .[1] + " contains: " + .[9]),
                    externalRefs: [{referenceCategory: "PACKAGE-MANAGER", referenceType: "purl",
                        referenceLocator: ("pkg:deb/debian/" + .[2] + "@" + (.[4] | @uri) + "?arch=" + .[3])}]
                }]
                + [$dependencies[] | {
                    name: .[2],
                    SPDXID: dependency_id,
                    versionInfo: (if .[4] == "" then "NOASSERTION" else .[4] end),
                    supplier: "Organization: Debian",
                    downloadLocation: "NOASSERTION",
                    filesAnalyzed: false,
                    licenseConcluded: "NOASSERTION",
                    licenseDeclared: "NOASSERTION",
                    copyrightText: "NOASSERTION",
                    comment: (.[1] + " needs this package installed to run, as its Depends says: " + .[2]
                        + (if .[4] == "" then "" else " (" + .[4] + ")" end) + "; not contained in it"),
                    externalRefs: [{referenceCategory: "PACKAGE-MANAGER", referenceType: "purl",
                        referenceLocator: ("pkg:deb/debian/" + .[2] + "?arch=" + .[3])}]
                }]),
            relationships: ([$downloads[] | {spdxElementId: "SPDXRef-DOCUMENT", relationshipType: "DESCRIBES",
                    relatedSpdxElement: id("download-" + .[1])}]
                + [$downloads[] | select(.[3] == "package") | {spdxElementId: id("download-" + .[1]),
                    relationshipType: "GENERATED_FROM", relatedSpdxElement: id("download-" + $name + "-" + $version + ".tar.gz")}]
                + [$components[] | {spdxElementId: id("download-" + .[1]), relationshipType: "CONTAINS",
                    relatedSpdxElement: component_id}]
                + [$dependencies[] | {spdxElementId: dependency_id, relationshipType: "RUNTIME_DEPENDENCY_OF",
                    relatedSpdxElement: id("download-" + .[1])}]
                | unique),
            hasExtractedLicensingInfos: ([$rows[] | select(.[0] == "T")] | unique_by(.[1]) | map({
                licenseId: .[1], name: (.[1] | sub("^LicenseRef-"; "")), extractedText: (.[2] | fromjson)}))
        }'
}

# unpack_source TARBALL: unpack the source package into $work/source, and
# set $source to its top folder.
unpack_source() {
    rm -rf "$work/source"
    mkdir -p "$work/source"
    tar -xzf "$1" -C "$work/source"
    source=$work/source/$(basename "$1" .tar.gz)
    [ -f "$source/CMakeLists.txt" ] || die "$(basename "$1") holds no $(basename "$source")/CMakeLists.txt"
}

# sh_blocks FILE [HEADING]: the lines of the sh blocks in FILE, or in the
# section under the heading line HEADING (up to the next heading of any
# level), as a reader copies them: without the indent of a block inside a
# list, and without CR line ends (a clone with core.autocrlf has them). A
# `#` line inside a block is a comment, not a heading.
sh_blocks() {
    awk -v heading="${2-}" '
        { sub(/\r$/, "") }
        block && $0 == indent "```" { block = 0; next }
        block { if (section) print substr($0, length(indent) + 1); next }
        /^ *```sh$/ { block = 1; indent = $0; sub(/```sh$/, "", indent); next }
        heading == "" { section = 1; next }
        /^#/ { section = ($0 == heading) }' "$1"
}
# The build record's reader, the one reader of the .buildinfo: the check
# and CI take every field from here. The record is one deb822 paragraph of
# exactly these fields, each once and spelled as here: those of one line,
# "Name: value", and those of several, "Name:" and then each line indented
# by one space. These are the fields tools/release writes.
buildinfo_line_fields="Format Source Binary Architecture Version Build-Origin Build-Architecture Build-Date Commit Maintainer"
buildinfo_lines_fields="Checksums-Md5 Checksums-Sha1 Checksums-Sha256 Release-Files Built-Using Environment Installed-Build-Depends"

# field BUILDINFO FIELD: the value of FIELD, or for a field of several lines
# each of its lines without the space in front. Anything else in the record
# is an error and not a guess: a line that is no field or no field's line, a
# field that is unknown, malformed, empty or given twice, a field of one line
# that runs over several, a control character, a missing last newline. Then
# it says where on standard error, prints nothing and returns 1.
field() {
    local problem=
    if [ ! -f "$1" ] || [ -L "$1" ]; then
        problem="not a plain file"
    elif [ ! -s "$1" ] || [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' \n')" != 0a ]; then
        problem="empty, or its last line does not end"
    elif [ "$(LC_ALL=C tr -d '\n\040-\176\200-\377' <"$1" | wc -c)" != 0 ]; then
        problem="holds a control character (a tab, a carriage return or another)"
    fi
    if [ -n "$problem" ]; then
        echo "$1: $problem" >&2
        return 1
    fi
    LC_ALL=C awk -v file="$1" -v want="$2" -v line_fields="$buildinfo_line_fields" \
        -v lines_fields="$buildinfo_lines_fields" '
        function fail(message) {
            if (at_end) printf "%s: %s\n", file, message >"/dev/stderr"
            else printf "%s: line %d: %s\n", file, NR, message >"/dev/stderr"
            failed = 1
            exit 1
        }
        function end_field() {
            if (current != "" && kind[current] == "lines" && count[current] == 0)
                fail(spelling[current] " has no lines")
        }
        BEGIN {
            n = split(line_fields, names, " ")
            for (i = 1; i <= n; i++) { kind[tolower(names[i])] = "line"; spelling[tolower(names[i])] = names[i] }
            n = split(lines_fields, names, " ")
            for (i = 1; i <= n; i++) { kind[tolower(names[i])] = "lines"; spelling[tolower(names[i])] = names[i] }
            if (!(tolower(want) in kind)) { print "field: no field " want " in a .buildinfo" >"/dev/stderr"; failed = 1; exit 1 }
            want = tolower(want)
        }
        /^ / {
            if (current == "") fail("a field line outside any field")
            if (kind[current] == "line") fail(spelling[current] " runs over more than one line")
            value = substr($0, 2)
            if (value !~ /^[^ ]/ || value ~ / $/ || value == ".")
                fail("an empty line, or spaces around one, in " spelling[current])
            count[current]++
            if (current == want) out[++lines] = value
            next
        }
        /^[A-Za-z0-9][A-Za-z0-9-]*:/ {
            end_field()
            name = substr($0, 1, index($0, ":") - 1)
            rest = substr($0, length(name) + 2)
            current = tolower(name)
            if (!(current in kind)) fail("a field that a .buildinfo does not have: " name)
            if (name != spelling[current]) fail(name " is spelled " spelling[current])
            if (current in seen) fail(name " is given twice")
            seen[current] = 1
            if (kind[current] == "line") {
                if (rest !~ /^ [^ ]/ || rest ~ / $/) fail(name " is not \"" name ": value\"")
                count[current] = 1
                if (current == want) out[++lines] = substr(rest, 2)
            } else if (rest != "") {
                fail(name " has a value beside it: its lines go below it")
            }
            next
        }
        { fail($0 == "" ? "an empty line" : "not a field nor a field line: " $0) }
        END {
            if (failed) exit 1
            at_end = 1
            end_field()
            for (f in kind) if (!(f in seen)) fail("no " spelling[f] " field")
            for (i = 1; i <= lines; i++) print out[i]
        }' "$1"
}
