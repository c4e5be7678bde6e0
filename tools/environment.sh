# The environment that every step of a release and of its check runs in,
# made from nothing, so that no variable of the caller's reaches a byte.
# Sourced by tools/release and tools/check-release.

# The variables, and all of them: the build record's Environment field is
# this list. Debian's own tools come first on PATH. HOME and TMPDIR are the
# work folder's, and so no variable of the build's own.
clean_path=/usr/bin:/bin:/usr/sbin:/sbin
clean_variables=(LC_ALL=C TZ=UTC "PATH=$clean_path")

# clean_environment WORK: set clean_command to the command that runs bash
# with only those variables, HOME=WORK/home and TMPDIR=WORK/tmp, and umask
# 022. Every process of the release carries that HOME, which is how
# tools/release finds any that outlive it.
clean_environment() {
    mkdir -p "$1/home" "$1/tmp"
    clean_command=(/usr/bin/env -i "${clean_variables[@]}" HOME="$1/home" TMPDIR="$1/tmp"
        /bin/bash -c 'umask 022 && exec /bin/bash "$@"' bash)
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
