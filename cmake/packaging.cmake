# What a user downloads, from the top CMakeLists.txt: the date every file
# carries, the documents filled in from doc/, the notice of what the
# program links in, and what `cmake --install` installs. debian/rules packs
# a package build's install into its download:
#
#   Windows                      .zip: the .exe, README.txt, LICENSE.txt, NOTICE.txt
#   Linux, static (musl)         .tar.gz: the usual tree under a top folder
#   Linux, Debian's glibc        .deb: the program and its manual page

# Every date in what is built is SOURCE_DATE_EPOCH's, where it is set, so
# that a release rebuilds to the same bytes: debian/rules sets it from
# debian/changelog's entry. A plain build is dated the day it is configured.
string(TIMESTAMP DISTINCT_DIGITS_DATE "%Y-%m-%d" UTC)

# Each package is named after the compiler's target, never the build
# machine: on a native build CMAKE_SYSTEM_PROCESSOR is the build machine's.
# The Windows README.txt names its package, and the folder it unpacks into.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(package_platform windows-x86)
elseif(WIN32)
    set(package_platform windows-x64)
elseif(target_processor STREQUAL "aarch64")
    set(package_platform linux-arm64)
else()
    set(package_platform linux-${target_processor})
endif()
set(DISTINCT_DIGITS_PACKAGE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${package_platform}")
# The one place that says it: debian/rules names a download, and its top
# folder, after it, and bench/run finds this machine's static preset by it.
file(WRITE ${PROJECT_BINARY_DIR}/package-name "${DISTINCT_DIGITS_PACKAGE_NAME}\n")

# A package build (the presets that ship, and debian/rules, set
# DISTINCT_DIGITS_PACKAGE) names what the program links in: after each
# link, cmake/notice.sh reads the linker's map and writes the notice that
# the package carries beside the licence, and linked-packages.tsv for the
# bill of materials. It asks dpkg which Debian package each part is from,
# so it needs a Debian system and a GNU-style linker. The .deb installs
# neither: its copyright file is debian/copyright. A plain build makes no
# notice and so no package.
option(DISTINCT_DIGITS_PACKAGE
    "Build for a package: make the notice of what the program links in" OFF)
if(WIN32)
    set(notice NOTICE.txt)
    set(notice_arguments ${notice} LICENSE.txt crlf)
else()
    set(notice NOTICE)
    set(notice_arguments ${notice} LICENSE lf)
endif()
if(DISTINCT_DIGITS_PACKAGE)
    find_program(DPKG_QUERY_PROGRAM dpkg-query)
    find_program(BASH_PROGRAM bash)
    if(NOT DPKG_QUERY_PROGRAM OR NOT BASH_PROGRAM OR MSVC)
        message(FATAL_ERROR "A package build (DISTINCT_DIGITS_PACKAGE) needs dpkg-query, bash "
            "and a GNU-style linker: a Debian system's.")
    endif()
    add_custom_command(TARGET distinct-digits POST_BUILD
        COMMAND ${BASH_PROGRAM} ${PROJECT_SOURCE_DIR}/cmake/notice.sh
            distinct-digits.map ${PROJECT_BINARY_DIR} ${notice_arguments}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
endif()

if(WIN32)
    # A Windows user gets a README of their own and the licence as .txt
    # files with CR LF line ends, which Notepad and every editor there show.
    # NEWLINE_STYLE ends only the template's own lines so: the description
    # filled in gets its CR LF here, in a function's scope of its own.
    function(configure_windows_text input output)
        string(REPLACE "\n" "\r\n" DISTINCT_DIGITS_DESCRIPTION "${DISTINCT_DIGITS_DESCRIPTION}")
        configure_file(${input} ${output} @ONLY NEWLINE_STYLE CRLF)
    endfunction()
    configure_windows_text(doc/README-windows.txt.in README.txt)
    configure_windows_text(LICENSE LICENSE.txt)
    install(TARGETS distinct-digits DESTINATION .)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)
    set(notice_destination .)
else()
    include(GNUInstallDirs)
    find_program(GZIP_PROGRAM gzip REQUIRED)
    # The manual page compressed as Debian wants it: -9n leaves out the name
    # and time that would change the bytes, and gzip takes no options from
    # a GZIP variable of the caller's.
    unset(ENV{GZIP})
    # The manual page's EXIT STATUS is README.md's table of statuses, a
    # tagged paragraph a row, so that the two say the same.
    file(STRINGS ${PROJECT_SOURCE_DIR}/README.md exit_statuses REGEX "^\\| [0-9]+ \\| .* \\|\r?$")
    if(NOT exit_statuses)
        message(FATAL_ERROR "README.md has no table of exit statuses for the manual page")
    endif()
    list(TRANSFORM exit_statuses REPLACE "^\\| ([0-9]+) \\| (.*) \\|\r?$" ".TP\n.B \\1\n\\2.\n")
    string(JOIN "" DISTINCT_DIGITS_EXIT_STATUS ${exit_statuses})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
    configure_file(doc/distinct-digits.1.in distinct-digits.1 @ONLY)
    execute_process(COMMAND ${GZIP_PROGRAM} -9n INPUT_FILE ${PROJECT_BINARY_DIR}/distinct-digits.1
        OUTPUT_FILE ${PROJECT_BINARY_DIR}/distinct-digits.1.gz COMMAND_ERROR_IS_FATAL ANY)
    install(TARGETS distinct-digits DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_BINARY_DIR}/distinct-digits.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # The README and licence as they are, for every install but Debian's,
    # whose copyright file holds the licence (debian/rules installs the
    # program's component alone).
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
    set(notice_destination ${CMAKE_INSTALL_DOCDIR})
endif()
if(DISTINCT_DIGITS_PACKAGE)
    install(FILES ${PROJECT_BINARY_DIR}/${notice} DESTINATION ${notice_destination} COMPONENT docs)
endif()
