# The bill of materials of a release, which tools/release writes and
# tools/check-release writes again of its rebuild. Sourced by them, after
# tools/release-steps.sh.
# shellcheck disable=SC2154 # name is release-steps.sh's

# write_sbom WORK COMMIT: the SPDX 2.3 bill of materials of the downloads in
# WORK/out, built by build_downloads from COMMIT, on standard output. It is
# dated debian/changelog's date, as every file of the release is, and gives
# NTIA's minimum elements for each download (the source package and each
# package): its SHA-256, supplier and package URL; for each package, the
# Debian packages whose code its program contains, as its build's
# linked-packages.tsv names them (the notice's list), with their exact
# versions and licences; and each .deb's run-time dependencies, at the
# version it was built against.
write_sbom() {
    local work=$1 commit=$2 tree file sum installed build architecture package purl version authors created
    tree=$(echo "$work"/amd64/*/)
    version=$(cd "$tree" && dpkg-parsechangelog -SVersion)
    # A row a line, tab-separated, each step on its own so that none fails
    # unseen: a download (D), a Debian package whose code it contains (C),
    # a run-time dependency (R).
    local rows=$work/sbom-rows
    : >"$rows"
    for file in "$work"/out/*.dsc "$work"/out/*.tar.xz "$work"/out/*.deb "$work"/out/*.tar.gz "$work"/out/*.zip; do
        file=${file##*/}
        case $file in
        *.dsc | *.tar.xz) build='' purl="pkg:deb/debian/$name@$version?arch=source" ;;
        *.deb)
            architecture=${file%.deb} architecture=${architecture##*_}
            build=$(echo "$work/$architecture"/*/debian/build/deb)
            purl="pkg:deb/debian/$name@$version?arch=$architecture"
            for package in $(dpkg-deb -f "$work/out/$file" Depends | sed 's/([^)]*)//g; s/[,|]/ /g'); do
                installed=$(dpkg-query -W -f='${Version}' "$package:$architecture")
                printf 'R\t%s\t%s\t%s\t%s\n' "$file" "$package" "$architecture" "$installed" >>"$rows"
            done
            ;;
        *)
            # debian/rules packs each in its preset's build folder.
            build=$(dirname "$(echo "$work"/amd64/*/debian/build/*/"$file")")
            purl="pkg:generic/$name@$version?file_name=$file"
            ;;
        esac
        sum=$(sha256sum <"$work/out/$file")
        printf 'D\t%s\t%s\t%s\n' "$file" "${sum%% *}" "$purl" >>"$rows"
        [ -z "$build" ] || awk -F'\t' -v file="$file" '{ print "C\t" file "\t" $0 }' "$build/linked-packages.tsv" >>"$rows"
    done
    authors=$(sed -n '/^Copyright (c) [-0-9, ]* /{s///p;q}' "$tree/LICENSE")
    created=$(cd "$tree" && dpkg-parsechangelog -STimestamp)
    created=$(date -u -d "@$created" +%Y-%m-%dT%H:%M:%SZ)
    jq -R -s --arg name "$name" --arg version "$version" --arg commit "$commit" --arg authors "$authors" \
        --arg created "$created" '
        def id(s): "SPDXRef-" + (s | gsub("[^A-Za-z0-9.-]"; "-"));
        # What every element says alike: no download location, files or
        # copyright text of its own.
        def package(name; spdx_id; version): {name: name, SPDXID: spdx_id, versionInfo: version,
            downloadLocation: "NOASSERTION", filesAnalyzed: false, licenseDeclared: "NOASSERTION",
            copyrightText: "NOASSERTION"};
        def purl(locator): [{referenceCategory: "PACKAGE-MANAGER", referenceType: "purl", referenceLocator: locator}];
        def debian(row): purl("pkg:deb/debian/" + row[2] + "@" + (row[4] | @uri) + "?arch=" + row[3]);
        # Each licence once, a compound one in brackets.
        def all_of(list): list | unique | map(if test(" ") then "(" + . + ")" else . end) | join(" AND ");
        [split("\n")[] | select(length > 0) | split("\t")] as $rows
        | ($rows | map(select(.[0] == "D"))) as $downloads
        | ($rows | map(select(.[0] == "C"))) as $components
        | ($rows | map(select(.[0] == "R"))) as $dependencies
        | {
            spdxVersion: "SPDX-2.3", dataLicense: "CC0-1.0", SPDXID: "SPDXRef-DOCUMENT",
            name: ($name + "-" + $version),
            documentNamespace: ("https://distinct-digits.invalid/spdx/" + $name + "-" + $version + "-" + $commit),
            creationInfo: {created: $created,
                creators: ["Organization: " + $authors, "Tool: " + $name + "-tools-release-" + $version]},
            packages: ([$downloads[] | .[1] as $file | package($file; id("download-" + $file); $version) + {
                    packageFileName: $file,
                    checksums: [{algorithm: "SHA256", checksumValue: .[2]}],
                    licenseConcluded: all_of(["MIT"] + [$components[] | select(.[1] == $file) | .[7]]),
                    licenseDeclared: "MIT",
                    supplier: ("Organization: " + $authors),
                    externalRefs: purl(.[3])}]
                + [$components[] | package(.[2]; id(.[1] + "-deb-" + .[2] + "-" + .[3]); .[4]) + {
                    supplier: "Organization: Debian",
                    sourceInfo: ("built from the Debian source package " + .[5] + " " + .[6]),
                    licenseConcluded: .[7],
                    comment: ("The program in " + .[1] + " contains code of this package, as its notice says"),
                    externalRefs: debian(.)}]
                + [$dependencies[] | package(.[2]; id(.[1] + "-depends-" + .[2]); .[4]) + {
                    supplier: "Organization: Debian",
                    licenseConcluded: "NOASSERTION",
                    comment: (.[1] + " needs this package installed to run, as its Depends says; it was built against this version, and does not contain it"),
                    externalRefs: debian(.)}]),
            relationships: ([$downloads[] | {spdxElementId: "SPDXRef-DOCUMENT", relationshipType: "DESCRIBES",
                    relatedSpdxElement: id("download-" + .[1])}]
                + [$downloads[] | select(.[1] | test("\\.(dsc|tar\\.xz)$") | not) | {spdxElementId: id("download-" + .[1]),
                    relationshipType: "GENERATED_FROM", relatedSpdxElement: id("download-" + $name + "_" + $version + ".dsc")}]
                + [$components[] | {spdxElementId: id("download-" + .[1]), relationshipType: "CONTAINS",
                    relatedSpdxElement: id(.[1] + "-deb-" + .[2] + "-" + .[3])}]
                + [$dependencies[] | {spdxElementId: id(.[1] + "-depends-" + .[2]),
                    relationshipType: "RUNTIME_DEPENDENCY_OF", relatedSpdxElement: id("download-" + .[1])}]
                | unique),
            # A licence that SPDX does not list: its text is in the copyright
            # file of the package, which the notice carries whole.
            hasExtractedLicensingInfos: ([$components[] | .[7] | scan("LicenseRef-[A-Za-z0-9.-]+")] | unique
                | map({licenseId: ., name: sub("^LicenseRef-"; ""), extractedText: ("The text of " + .
                    + " is in the copyright file of each Debian package that a download contains under it, which the notice of that download carries whole.")}))
        }' <"$rows"
}
