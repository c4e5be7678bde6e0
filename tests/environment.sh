# The environment is not read: with none at all, or with unusual locale
# settings, the listing is the same to the byte.
source "$(dirname "$0")/harness.sh"

expect_listing "empty environment" env -i "${program[@]}"
expect_listing "C locale" env LC_ALL=C "${program[@]}"
expect_listing "UTF-8 locale" env LC_ALL=C.UTF-8 "${program[@]}"
# Locales whose digits, separators or case rules differ from C's.
expect_listing "German numbers" env LC_NUMERIC=de_DE.UTF-8 "${program[@]}"
expect_listing "Turkish everything" env LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 "${program[@]}"
expect_listing "Arabic numbers" env LC_NUMERIC=ar_EG.UTF-8 "${program[@]}"
expect_listing "locale that does not exist" env LC_ALL=xx_YY.nowhere "${program[@]}"
expect_listing "locale names that are not text" env LANG=$'\xff\xfe' LC_ALL=$'\x80' "${program[@]}"
expect_listing "a huge variable" env "PADDING=$(head -c 100000 /dev/zero | tr '\0' x)" "${program[@]}"

finish
