# What tools/release (which makes a release), tools/sign-release (which
# signs one) and tools/check-release (which rebuilds one from its
# downloads) share: the shipped presets, the version, the maintainer's
# rule, and the steps that build one package from the source package.
# Sourced by them, and by CI for the shipped presets and the version. Each
# of those runs with set -euo pipefail and inherit_errexit, which the
# functions here rely on.

# The presets that ship, one package each. This is the one list: CI and
# the documents take it from here.
# shellcheck disable=SC2034 # read by the scripts that source this
shipped_presets=(linux-x86_64 linux-x86_64-static linux-arm64 linux-arm64-static windows-x86)
# shellcheck disable=SC2034 # read by the scripts that source this
name=distinct-digits
# The packages a release needs: tools/release-packages.control.
# shellcheck disable=SC2034 # read by the scripts that source this
packages_control=$(dirname "${BASH_SOURCE[0]}")/release-packages.control

die() {
    echo "tools/${0##*/}: $*" >&2
    exit 1
}

# begin_step STEP [PRESET]: the step that runs now, for the last line of a
# release that fails in it.
begin_step() {
    # shellcheck disable=SC2154 # work is set by the script that sources this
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
    local preset records=()
    for preset in "${shipped_presets[@]}"; do
        records+=("$work/build/$preset/linked-packages.tsv")
    done
    awk -F'\t' '{ print $4 " (= " $5 ")" }' "${records[@]}" | LC_ALL=C sort -u | sed '$!s/$/,/'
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

