# What tools/release and tools/check-release share: the packages a release
# runs besides its builds' Build-Depends, and build_downloads, which builds
# every download of a commit. Sourced by them, from the top of the tree,
# and by CI, each under set -euo pipefail and inherit_errexit.

# shellcheck disable=SC2034 # read by the scripts that source this
name=distinct-digits
# mergechanges (devscripts) and jq for the bill of materials, which the
# check runs too; lintian and python3-jsonschema, which only the release
# runs.
rebuild_packages="devscripts, jq"
release_packages="$rebuild_packages, lintian, python3-jsonschema"
# Every step of a build runs with these variables alone, and HOME.
clean_variables=(PATH=/usr/bin:/bin:/usr/sbin:/sbin LC_ALL=C)

# build_options ARCHITECTURE [PROFILE]: sets options to what
# dpkg-buildpackage and dpkg-checkbuilddeps take for the release's build
# for ARCHITECTURE, amd64 or arm64, with the build profile PROFILE too. The
# amd64 build also makes the downloads that are no .deb (debian/rules);
# the arm64 one is binary-only.
build_options() {
    local profiles=pkg.distinct-digits.downloads
    options=()
    [ "$1" = amd64 ] || { options=(-B "-a$1") && profiles=; }
    profiles+=${2:+${profiles:+,}$2}
    [ -z "$profiles" ] || options+=("-P$profiles")
}

# build_downloads WORK COMMIT PROFILE: COMMIT, of the clone in the current
# folder, built as RELEASING.md's "Making a release" says, with the build
# profile PROFILE too: every download, the .changes (which names COMMIT)
# and .buildinfo files, the bill of materials and SHA256SUMS in WORK/out,
# and nothing of its own outside WORK. git archive runs in a bare clone of
# the commit alone, with the clean variables: no setting of the caller's,
# nor the clone's .git/info/attributes, changes a byte.
build_downloads() {
    local work=$1 bare build version cc=
    version=$(git show "$2:debian/changelog" | dpkg-parsechangelog -l- -SVersion)
    echo "+ the source tree of commit $2"
    bare=(env -i "${clean_variables[@]}" HOME="$work/commit.git" GIT_CONFIG_NOSYSTEM=1 git --git-dir="$work/commit.git")
    "${bare[@]}" init -q --bare
    "${bare[@]}" fetch -q --no-tags --depth=1 "$PWD" "$2"
    mkdir -p "$work/amd64/$name-$version" "$work/arm64" "$work/out"
    "${bare[@]}" -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022 archive --format=tar FETCH_HEAD |
        tar -x -C "$work/amd64/$name-$version"
    rm -rf --one-file-system "$work/commit.git"
    for build in amd64 arm64; do
        if [ "$build" = arm64 ]; then
            tar -xf "$work/amd64/${name}_$version.tar.xz" -C "$work/arm64"
            # The arm64 C compiler, which dpkg-architecture would otherwise
            # warn is not.
            cc=aarch64-linux-gnu-gcc
        fi
        build_options "$build" "$3"
        echo "+ dpkg-buildpackage -us -uc ${options[*]}"
        (cd "$work/$build/$name-$version" && env ${cc:+"CC=$cc"} dpkg-buildpackage -us -uc \
            "${options[@]}" --changes-option="-DX-Commit=$2")
        (cd "$work/$build" && dcmd cp "${name}_${version}_$build.changes" "$work/out/")
    done
    # Its scratch files go beside the .changes: it cannot take a TMPDIR
    # with a space in it.
    (cd "$work/out" && TMPDIR=. mergechanges -f ./*_amd64.changes ./*_arm64.changes && rm ./*_amd64.changes ./*_arm64.changes)
    echo "+ the bill of materials and SHA256SUMS"
    # shellcheck source=bill-of-materials.sh
    source tools/bill-of-materials.sh
    write_sbom "$work" "$2" >"$work/out/$name-$version.spdx.json"
    (cd "$work/out" && sha256sum -- * >SHA256SUMS)
}
