# What tools/release (which makes a release) and tools/check-release (which
# rebuilds one from its downloads) share: the shipped presets, the
# environment every step runs in, and the build of one package. Sourced by
# both, and by CI for the shipped presets and the build record's reader.

# The presets that ship, one package each. This is the one list: CI, the
# benchmark and the documents take it from here.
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

# in_clean_environment WORK SCRIPT ARGUMENT...: run SCRIPT again in the
# clean environment, in place of this process. SCRIPT finds
# --in-clean-environment WORK before its ARGUMENTs.
in_clean_environment() {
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

# unpack_source TARBALL: unpack the source package into $work/source, and
# set $source to its top folder.
unpack_source() {
    rm -rf "$work/source"
    mkdir -p "$work/source"
    tar -xzf "$1" -C "$work/source"
    source=$work/source/$(basename "$1" .tar.gz)
    [ -f "$source/CMakeLists.txt" ] || die "$(basename "$1") holds no $(basename "$source")/CMakeLists.txt"
}

# The build record's reader.
# field BUILDINFO FIELD: the value of FIELD in the .buildinfo BUILDINFO, one
# line for each line of a field that runs over several.
field() {
    awk -v field="$2" '
        in_field && /^ / { sub(/^ /, ""); if ($0 != "") print; next }
        { in_field = 0 }
        index($0, field ":") == 1 {
            in_field = 1
            value = substr($0, length(field) + 2)
            sub(/^ +/, "", value)
            if (value != "") print value
        }' "$1"
}
