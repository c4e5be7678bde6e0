# The environment is not read: with none at all, or with unusual locale
# settings, the listing is the same to the byte.
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# installed LOCALE: the C library has LOCALE (named as in "de_DE.UTF-8").
installed() {
    local wanted=${1,,}
    locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qxF "${wanted/utf-8/utf8}"
}

# in_locale NAME LOCALE SETTING...: the listing with the environment
# settings SETTING..., which name LOCALE; skipped where LOCALE is missing.
in_locale() {
    local name=$1 locale=$2
    shift 2
    if installed "$locale"; then
        expect_listing "$name" env "$@" "${timed_program[@]}"
    else
        skip "$name" "locale $locale is not installed"
    fi
}

expect_listing "empty environment" env -i "${timed_program[@]}"
expect_listing "C locale" env LC_ALL=C "${timed_program[@]}"
in_locale "UTF-8 locale" C.UTF-8 LC_ALL=C.UTF-8
# Locales whose digits, separators or case rules differ from C's.
in_locale "German numbers" de_DE.UTF-8 LC_NUMERIC=de_DE.UTF-8
in_locale "Turkish everything" tr_TR.UTF-8 LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8
in_locale "Arabic numbers" ar_EG.UTF-8 LC_NUMERIC=ar_EG.UTF-8
expect_listing "locale that does not exist" env LC_ALL=xx_YY.nowhere "${timed_program[@]}"
expect_listing "locale names that are not text" env LANG=$'\xff\xfe' LC_ALL=$'\x80' "${timed_program[@]}"
expect_listing "a huge variable" env "PADDING=$(head -c 100000 /dev/zero | tr '\0' x)" "${timed_program[@]}"

finish
