# The bill of materials of a release, which tools/release writes and
# tools/check-release writes again of the rebuilt files. Sourced by them,
# after tools/release-steps.sh.
# shellcheck disable=SC2154 # work, name and staging are theirs

# write_sbom VERSION COMMIT: the bill of materials of release VERSION, made
# of COMMIT, an SPDX 2.3 document, on standard output, created at the date
# that every file of the release carries (debian/changelog's, which
# dpkg-buildpackage makes SOURCE_DATE_EPOCH), with NTIA's minimum elements for each: every
# download (the source package, and each package in $work/out) with its
# SHA-256, its supplier (the licence's copyright holder) and package URL;
# for each package, the Debian packages whose code its program contains,
# from its build's linked-packages.tsv, one element each, with the version
# and licence that the notice names; and each .deb's runtime dependencies,
# from its Depends, at the version it was built against.
write_sbom() {
    local version=$1 commit=$2 tree=$work/amd64/$name-$1 file build sum architecture
    local rows=$work/sbom-rows created authors text json package
    authors=$(sed -n '/^Copyright (c) [-0-9, ]* /{s///p;q}' "$tree/LICENSE")
    [ -n "$authors" ] || die "LICENSE has no line \"Copyright (c) YEARS HOLDER\""
    # Its rows, each step on its own so that none fails unseen: a download
    # (D), its package URL (U), a Debian package whose code a program
    # contains (C), a runtime dependency (R), a licence's text (T).
    file=$name-$version.tar.gz
    sum=$(sha256sum <"$staging/$file")
    printf 'D\t%s\t%s\tsource\n' "$file" "${sum%% *}" >"$rows"
    printf 'U\t%s\tpkg:generic/%s@%s?file_name=%s\n' "$file" "$name" "$version" "$file" >>"$rows"
    for file in "$work"/out/*.deb "$work"/out/*.tar.gz "$work"/out/*.zip; do
        [ -f "$file" ] || continue
        sum=$(sha256sum <"$file")
        file=${file##*/}
        printf 'D\t%s\t%s\tpackage\n' "$file" "${sum%% *}" >>"$rows"
        if [[ $file == *.deb ]]; then
            architecture=${file%.deb}
            architecture=${architecture##*_}
            build=$work/$architecture/$name-$version/build/deb
            printf 'U\t%s\tpkg:deb/%s/%s@%s?arch=%s\n' "$file" "$name" "$name" "$version" "$architecture" >>"$rows"
            # Each package of Depends, at the version installed for the build.
            for package in $(dpkg-deb -f "$work/out/$file" Depends | sed 's/([^)]*)//g; s/[,|]/ /g'); do
                printf 'R\t%s\t%s\t%s\t%s\n' "$file" "$package" "$architecture" \
                    "$(dpkg-query -W -f='${Version}' "$package:$architecture")" >>"$rows"
            done
        else
            build=$(dirname "$(dirname "$(echo "$tree"/build/*/packages/"$file")")")
            printf 'U\t%s\tpkg:generic/%s@%s?file_name=%s\n' "$file" "$name" "$version" "$file" >>"$rows"
        fi
        [ -f "$build/linked-packages.tsv" ] || die "no $build/linked-packages.tsv: what $file's program links"
        awk -F'\t' -v file="$file" '{ print "C\t" file "\t" $0 }' "$build/linked-packages.tsv" >>"$rows"
        for text in "$build"/licence-LicenseRef-*.txt; do
            [ -f "$text" ] || continue
            json=$(jq -Rs . <"$text")
            text=${text##*/licence-}
            printf 'T\t%s\t%s\n' "${text%.txt}" "$json" >>"$rows"
        done
    done
    created=$(dpkg-parsechangelog -l "$tree/debian/changelog" -STimestamp)
    created=$(date -u -d "@$created" +%Y-%m-%dT%H:%M:%SZ)
    jq -R -s --arg name "$name" --arg version "$version" --arg commit "$commit" --arg authors "$authors" \
        --arg created "$created" '
        def id(s): "SPDXRef-" + (s | gsub("[^A-Za-z0-9.-]"; "-"));
        def component_id: id(.[1] + "-deb-" + .[2] + "-" + .[3]);
        def dependency_id: id(.[1] + "-depends-" + .[2]);
        # What every element says alike: no download location, files or
        # copyright text of its own.
        def package(name; spdx_id; version): {name: name, SPDXID: spdx_id, versionInfo: version,
            downloadLocation: "NOASSERTION", filesAnalyzed: false, licenseDeclared: "NOASSERTION",
            copyrightText: "NOASSERTION"};
        def purl(locator): {referenceCategory: "PACKAGE-MANAGER", referenceType: "purl", referenceLocator: locator};
        # Each licence once, a compound one in brackets.
        def all_of(list): [list[] | split(" AND ")[]] | unique
            | map(if test(" ") then "(" + . + ")" else . end) | join(" AND ");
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
            packages: ([$downloads[] | .[1] as $file | package($file; id("download-" + $file); $version) + {
                    packageFileName: $file,
                    checksums: [{algorithm: "SHA256", checksumValue: .[2]}],
                    licenseConcluded: all_of(["MIT"] + [$components[] | select(.[1] == $file) | .[7]]),
                    licenseDeclared: "MIT",
                    supplier: ("Organization: " + $authors),
                    externalRefs: [purl($purls[$file])]
                }]
                + [$components[] | package(.[2]; component_id; .[4]) + {
                    supplier: "Organization: Debian",
                    sourceInfo: ("built from the Debian source package " + .[5] + " " + .[6]),
                    licenseConcluded: all_of([.[7]]),
                    comment: ("The program in " + .[1] + " contains code of this package, as its notice says"),
                    externalRefs: [purl("pkg:deb/debian/" + .[2] + "@" + (.[4] | @uri) + "?arch=" + .[3])]
                }]
                + [$dependencies[] | package(.[2]; dependency_id; .[4]) + {
                    supplier: "Organization: Debian",
                    licenseConcluded: "NOASSERTION",
                    comment: (.[1] + " needs this package installed to run, as its Depends says; it was built against this version, and is not contained in it"),
                    externalRefs: [purl("pkg:deb/debian/" + .[2] + "@" + (.[4] | @uri) + "?arch=" + .[3])]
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
