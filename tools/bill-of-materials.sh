# The bill of materials of a release, which tools/release writes and
# tools/check-release writes again of the rebuilt files. Sourced by them,
# after tools/release-steps.sh.
# shellcheck disable=SC2154 # work, source, name and shipped_presets are theirs

# write_sbom FOLDER VERSION COMMIT PACKAGE-LINE...: the bill of materials
# of release VERSION, made of COMMIT, an SPDX 2.3 document, on standard
# output, created at the date that every file of the release carries (the
# builds' SOURCE_DATE_EPOCH, which cmake/packaging.cmake decides), with
# NTIA's minimum elements for
# each: every download in FOLDER but the records about them (the
# .buildinfo, SHA256SUMS and its signature, and this document), with its
# SHA-256, its supplier (the licence's copyright holder, from the unpacked
# source package in $source) and package URL; for each package, the Debian
# packages whose code its program contains, from its build's
# linked-packages.tsv, one element each, with their versions, licences, package
# URLs and parts; and each .deb's runtime dependencies, from its Depends.
# Each PACKAGE-LINE is a Release-Files line, "FILE PRESET PROGRAM".
write_sbom() {
    local folder=$1 version=$2 commit=$3 epoch entry file preset text text_name authors architecture
    shift 3
    epoch=$(sed -n 's/^set(CPACK_DISTINCT_DIGITS_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' \
        "$work/build/${shipped_presets[0]}/CPackConfig.cmake")
    [ -n "$epoch" ] || die "the ${shipped_presets[0]} build's CPackConfig.cmake gives no SOURCE_DATE_EPOCH"
    authors=$(sed -n '/^Copyright (c) [-0-9, ]* /{s///p;q}' "$source/LICENSE")
    [ -n "$authors" ] || die "$source/LICENSE has no line \"Copyright (c) YEARS HOLDER\""
    # Its rows, each step on its own so that none fails unseen: a download
    # (D), a package URL (U), a Debian package whose code a program
    # contains (C), a runtime dependency (R), a licence's text (T).
    local rows=$work/sbom-rows sum depends created json
    sum=$(sha256sum <"$folder/$name-$version.tar.gz")
    printf 'D\t%s\t%s\tsource\t%s\n' "$name-$version.tar.gz" "${sum%% *}" "$version" >"$rows"
    printf 'U\t%s\tpkg:generic/%s@%s?file_name=%s\n' "$name-$version.tar.gz" "$name" "$version" "$name-$version.tar.gz" >>"$rows"
    for entry in "$@"; do
        read -r file preset _ <<<"$entry"
        sum=$(sha256sum <"$folder/$file")
        printf 'D\t%s\t%s\tpackage\t%s\n' "$file" "${sum%% *}" "$version" >>"$rows"
        awk -F'\t' -v file="$file" '{ print "C\t" file "\t" $1 "\t" $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6 "\t" $7 "\t" $8 }' \
            "$work/build/$preset/linked-packages.tsv" >>"$rows"
        if [[ $file == *.deb ]]; then
            architecture=$(dpkg-deb -f "$folder/$file" Architecture)
            printf 'U\t%s\tpkg:deb/%s/%s@%s?arch=%s\n' "$file" "$name" "$name" "$version" "$architecture" >>"$rows"
            # Each package of Depends, with the versions it takes; of
            # alternatives, each.
            depends=$(dpkg-deb -f "$folder/$file" Depends)
            awk -v file="$file" -v arch="$architecture" '{
                n = split($0, entries, / *, */)
                for (i = 1; i <= n; i++) {
                    m = split(entries[i], alternatives, / *\| */)
                    for (j = 1; j <= m; j++) {
                        package = alternatives[j]; sub(/ .*/, "", package); constraint = ""
                        if (match(alternatives[j], /\(.*\)/)) constraint = substr(alternatives[j], RSTART + 1, RLENGTH - 2)
                        print "R\t" file "\t" package "\t" arch "\t" constraint
                    }
                }
            }' <<<"$depends" >>"$rows"
        else
            printf 'U\t%s\tpkg:generic/%s@%s?file_name=%s\n' "$file" "$name" "$version" "$file" >>"$rows"
        fi
        for text in "$work/build/$preset"/licence-LicenseRef-*.txt; do
            [ -f "$text" ] || continue
            text_name=${text##*/licence-}
            json=$(jq -Rs . <"$text")
            printf 'T\t%s\t%s\n' "${text_name%.txt}" "$json" >>"$rows"
        done
    done
    created=$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)
    jq -R -s --arg name "$name" --arg version "$version" --arg commit "$commit" --arg authors "$authors" \
        --arg created "$created" '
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
        }' <"$rows"
}
