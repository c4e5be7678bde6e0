# What tools/release and tools/check-release share: the source tree and
# the builds of a release, the packages they need, and the build of every
# download. Sourced by them, from the top of the tree, and by CI; each runs
# with set -euo pipefail and inherit_errexit, which the functions here rely
# on.

# shellcheck disable=SC2034 # read by the scripts that source this
name=distinct-digits
# What a release runs besides the builds' Build-Depends: mergechanges
# (devscripts) and jq for the bill of materials, which the check runs too,
# and lintian and python3-jsonschema, which only the release runs.
rebuild_packages="devscripts, jq"
release_packages="$rebuild_packages, lintian, python3-jsonschema"
# Every step of a build runs with these variables alone, and HOME.
clean_variables=(PATH=/usr/bin:/bin:/usr/sbin:/sbin LC_ALL=C)

# build_options ARCHITECTURE [PROFILE]: what dpkg-buildpackage and
# dpkg-checkbuilddeps take for the release's build for ARCHITECTURE, amd64
# or arm64, with the build profile PROFILE (the check's nocheck) too. The
# amd64 build also makes the downloads that are no .deb (debian/rules);
# the arm64 one is binary-only.
build_options() {
    local profiles=${2-}
    if [ "$1" = amd64 ]; then
        profiles=pkg.distinct-digits.downloads${profiles:+,$profiles}
    else
        echo -n "-B -a$1 "
    fi
    echo "${profiles:+-P$profiles}"
}

# missing_packages PROFILE PACKAGES: what each build (with PROFILE) and the
# tools in PACKAGES need and this machine lacks, in dpkg-checkbuilddeps'
# own words, a line for each that lacks something (or that it could not
# check: its words say why).
missing_packages() {
    local build why
    command -v dpkg-checkbuilddeps >/dev/null || { echo "dpkg-dev"; return 0; }
    for build in amd64 arm64 tools; do
        if [ "$build" = tools ]; then
            why=$(env -i "${clean_variables[@]}" dpkg-checkbuilddeps -d "$2" /dev/null 2>&1) && continue
        else
            # shellcheck disable=SC2046 # the build's options, a word each
            why=$(env -i "${clean_variables[@]}" dpkg-checkbuilddeps -I $(build_options "$build" "$1") \
                debian/control 2>&1) && continue
        fi
        echo "$build: ${why#dpkg-checkbuilddeps: error: }"
    done
}

# build_downloads WORK COMMIT PROFILE: COMMIT built as a release, with the
# build profile PROFILE too, into WORK/out: every download, the .changes
# (which names COMMIT) and .buildinfo files that record them, the bill of
# materials and SHA256SUMS, and nothing else. dpkg-buildpackage builds the
# source package and the amd64 downloads in WORK/amd64, then the arm64 .deb
# in WORK/arm64 from that source package; mergechanges joins their .changes.
build_downloads() {
    local work=$1 build version cc=
    version=$(git show "$2:debian/changelog" | dpkg-parsechangelog -l- -SVersion)
    echo "+ the source tree of commit $2"
    source_tree "$2" "$work/amd64/$name-$version"
    mkdir "$work/out"
    for build in amd64 arm64; do
        if [ "$build" = arm64 ]; then
            mkdir "$work/arm64"
            tar -xf "$work/amd64/${name}_$version.tar.xz" -C "$work/arm64"
            # The arm64 C compiler, which dpkg-architecture would otherwise
            # warn is not.
            cc=aarch64-linux-gnu-gcc
        fi
        echo "+ dpkg-buildpackage -us -uc $(build_options "$build" "$3")"
        # shellcheck disable=SC2046 # the build's options, a word each
        (cd "$work/$build/$name-$version" && env ${cc:+"CC=$cc"} dpkg-buildpackage -us -uc \
            $(build_options "$build" "$3") --changes-option="-DX-Commit=$2")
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

# source_tree COMMIT DIR: the tree of COMMIT, of the clone in the current
# folder, unpacked into DIR (made if need be) as a release packs it. git
# archive would read the clone's .git/info/attributes and the caller's
# settings (the system's, HOME's, the environment's), so it runs in a bare
# clone of the commit alone, made in TMPDIR for it, with the clean
# variables, a HOME of its own and line ends and modes fixed: nothing but
# the commit changes a byte.
source_tree() {
    local scratch bare
    scratch=$(mktemp -d)
    mkdir -p "$2"
    bare=(env -i "${clean_variables[@]}" HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 git --git-dir="$scratch/commit.git")
    "${bare[@]}" init -q --bare
    "${bare[@]}" fetch -q --no-tags --depth=1 "$PWD" "$1"
    "${bare[@]}" -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022 archive --format=tar FETCH_HEAD |
        tar -x -C "$2"
    rm -rf --one-file-system "$scratch"
}
