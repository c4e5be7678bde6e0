# What tools/release (which makes a release) and tools/check-release
# (which rebuilds one) share: the builds, the packages the release itself
# runs, and the build of every download from the source package. Sourced by them, and by CI. Each of
# those runs with set -euo pipefail and inherit_errexit, which the
# functions here rely on.

# shellcheck disable=SC2034 # read by the scripts that source this
name=distinct-digits
# The builds of a release, on an amd64 machine: "ARCHITECTURE:PROFILES",
# the host architecture and build profiles of each. The amd64 one also
# builds the downloads that are no .deb (debian/rules). build_options
# turns one into the options that dpkg-buildpackage and dpkg-checkbuilddeps
# both take, with the profiles in $extra_profiles too (check-release's
# nocheck).
release_builds=(amd64:pkg.distinct-digits.downloads arm64:)
extra_profiles=
build_options() {
    local profiles=${1#*:}
    profiles=${profiles:+$profiles${extra_profiles:+,}}$extra_profiles
    echo "-a${1%%:*}${profiles:+ -P$profiles}"
}
# What the release runs besides the builds' own Build-Depends: mergechanges
# (devscripts) and jq for the bill of materials, which check-release runs
# too, and lintian.
rebuild_packages="devscripts, jq"
release_packages="$rebuild_packages, lintian"
# The architectures that dpkg must know besides amd64: the arm64 build's,
# and those that debian/control names a package of.
# shellcheck disable=SC2034 # read by the scripts that source this
foreign_architectures=$(sed -n 's/^ [^ :]*:\([a-z0-9]*\).*/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../debian/control" | grep -vx native | sort -u)

die() {
    echo "tools/${0##*/}: $*" >&2
    exit 1
}

# begin_step STEP: the step that runs now, for the last line of a release
# that fails in it.
begin_step() {
    # shellcheck disable=SC2154 # work is set by the script that sources this
    echo "$1" >"$work/step"
}

# build_release TARBALL CHANGES-OPTION...: every download, built from the
# source package TARBALL: for each of release_builds, dpkg-buildpackage in a
# copy of its own unpacked in $work/ARCHITECTURE, with the CHANGES-OPTIONs
# for dpkg-genchanges; then mergechanges joins their .changes. Leaves in
# $work/out the joined .changes, whose name is $changes, and every file
# that it names, and nothing else.
build_release() {
    local tarball=$1 entry architecture options tree each_changes=()
    shift
    local changes_options=("${@/#/--changes-option=}")
    rm -rf --one-file-system "$work/out"
    mkdir -p "$work/out"
    for entry in "${release_builds[@]}"; do
        architecture=${entry%%:*}
        options=$(build_options "$entry")
        tree=$work/$architecture/$(basename "$tarball" .tar.gz)
        begin_step "the $architecture build"
        rm -rf --one-file-system "${work:?}/$architecture"
        mkdir -p "$work/$architecture"
        tar -xzf "$tarball" -C "$work/$architecture"
        echo "+ dpkg-buildpackage -us -uc -b $options"
        # shellcheck disable=SC2086 # the build's options, a word each
        (cd "$tree" && dpkg-buildpackage -us -uc -b $options "${changes_options[@]}")
        each_changes+=("$(cd "$work/$architecture" && echo ./*.changes)")
        (cd "$work/$architecture" && dcmd cp "${each_changes[-1]}" "$work/out/")
    done
    begin_step mergechanges
    changes=${name}_$(dpkg-parsechangelog -l "$tree/debian/changelog" -SVersion)_multi.changes
    # Its scratch files go here, named from it: it takes a TMPDIR with a
    # space (a checkout's) for two paths.
    (cd "$work/out" && TMPDIR=. mergechanges -f "${each_changes[@]}" && rm "${each_changes[@]}")
}
