# What a user downloads, from the top CMakeLists.txt: the date every file
# carries, the documents filled in from doc/, the notice of what the
# program links in, what `cmake --install` installs, and the one package
# each build makes with cpack:
#
#   Windows                      .zip: the .exe, README.txt, LICENSE.txt, NOTICE.txt
#   Linux, static (musl)         .tar.gz: the usual tree under a top folder
#   Linux                        .deb: the same tree, as Debian wants it
#
# cmake/repack.cmake packs each package again after cpack, so that it comes
# out the same wherever it is made; tools/release builds, tests, packages
# and checks every shipped preset.

# The program's description, written once: project(DESCRIPTION) is the
# one-line summary (the version resource's too), doc/description.txt the
# paragraph that the manual page, the Windows README and the Debian package
# open with.
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first_letter)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 summary_rest)
string(TOLOWER "${first_letter}" first_letter)
set(DISTINCT_DIGITS_SUMMARY "${first_letter}${summary_rest}")
file(READ doc/description.txt DISTINCT_DIGITS_DESCRIPTION)
string(STRIP "${DISTINCT_DIGITS_DESCRIPTION}" DISTINCT_DIGITS_DESCRIPTION)

set(DISTINCT_DIGITS_MAINTAINER
    "The distinct-digits authors <maintainers@distinct-digits.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

# Every date in what is built is the last commit's, never the day of the
# build, so that a release rebuilds to the same bytes: SOURCE_DATE_EPOCH
# when it is set, else the last commit's time, else (in a source package,
# without git) the time its files were packed with. This is the one place
# that decides it; string(TIMESTAMP) reads it from the environment, and the
# packages get it through CPACK_DISTINCT_DIGITS_SOURCE_DATE_EPOCH.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    endif()
    if(NOT source_date_epoch)
        file(TIMESTAMP "${PROJECT_SOURCE_DIR}/CMakeLists.txt" source_date_epoch "%s" UTC)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${source_date_epoch}")
endif()
string(TIMESTAMP DISTINCT_DIGITS_DATE "%Y-%m-%d" UTC)
# The newest changelog entry's date, as Debian writes it (date -R).
string(TIMESTAMP DISTINCT_DIGITS_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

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

# What the program links in besides its own code, found after each link
# from the linker's map by cmake/notice.pl: linked-packages.tsv, the notice
# that each package carries beside the licence, and the .deb's copyright
# file. It asks dpkg which Debian package each part is from, and reads
# their copyright files with Dpkg's own Perl modules, so it needs a Debian
# system and a GNU-style linker. A package build (the presets that ship set
# DISTINCT_DIGITS_PACKAGE) stops when the notice cannot be made; a plain
# build only says so and goes on, and then cpack refuses to pack it
# (cmake/before-packing.cmake), as every package carries its notice.
option(DISTINCT_DIGITS_PACKAGE
    "Build for a package: stop when the notice of what the program links in cannot be made" OFF)
find_program(DPKG_QUERY_PROGRAM dpkg-query)
find_program(PERL_PROGRAM perl)
if(PERL_PROGRAM)
    # Dpkg's Perl modules come with libdpkg-perl (which dpkg-dev brings),
    # not with dpkg itself.
    execute_process(COMMAND ${PERL_PROGRAM} -MDpkg::Control::HashCore -e 1
        RESULT_VARIABLE dpkg_perl OUTPUT_QUIET ERROR_QUIET)
endif()
if(WIN32)
    set(notice_name NOTICE.txt)
    set(notice_arguments NOTICE.txt LICENSE.txt crlf)
else()
    set(notice_name NOTICE)
    set(notice_arguments NOTICE LICENSE lf ${PROJECT_BINARY_DIR}/debian/copyright.in)
endif()
if(NOT DPKG_QUERY_PROGRAM OR NOT dpkg_perl STREQUAL "0" OR NOT CMAKE_OBJDUMP OR MSVC)
    set(why "No dpkg-query, perl with Dpkg's modules (libdpkg-perl) or GNU-style linker "
        "and objdump (a Debian system's): "
        "no notice of what the program links in can be made, and so no package")
    if(DISTINCT_DIGITS_PACKAGE)
        message(FATAL_ERROR ${why} " (DISTINCT_DIGITS_PACKAGE is on).")
    endif()
    message(STATUS ${why})
    string(JOIN "" why ${why})
    file(WRITE ${PROJECT_BINARY_DIR}/notice.problem "${why}\n")
else()
    file(REMOVE ${PROJECT_BINARY_DIR}/notice.problem)
    add_custom_command(TARGET distinct-digits POST_BUILD
        COMMAND ${PERL_PROGRAM} ${PROJECT_SOURCE_DIR}/cmake/notice.pl
            $<IF:$<BOOL:${DISTINCT_DIGITS_PACKAGE}>,required,optional>
            distinct-digits.map ${CMAKE_OBJDUMP} ${PROJECT_BINARY_DIR} ${notice_arguments}
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
endif()

if(WIN32)
    # A Windows user gets a README of their own and the licence as .txt
    # files with CR LF line ends, which Notepad and every editor there show.
    # NEWLINE_STYLE ends only the template's own lines so: the description
    # filled in gets its CR LF here, in a function's scope of its own.
    function(configure_windows_text input output)
        string(REPLACE "\r\n" "\n" DISTINCT_DIGITS_DESCRIPTION "${DISTINCT_DIGITS_DESCRIPTION}")
        string(REPLACE "\n" "\r\n" DISTINCT_DIGITS_DESCRIPTION "${DISTINCT_DIGITS_DESCRIPTION}")
        configure_file(${input} ${output} @ONLY NEWLINE_STYLE CRLF)
    endfunction()
    configure_windows_text(doc/README-windows.txt.in README.txt)
    configure_windows_text(LICENSE LICENSE.txt)
    install(TARGETS distinct-digits DESTINATION .)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)
    # Optional for a plain build's own install: cpack refuses a build
    # without it.
    install(FILES ${PROJECT_BINARY_DIR}/NOTICE.txt DESTINATION . OPTIONAL)

    set(CPACK_GENERATOR ZIP)
else()
    include(GNUInstallDirs)
    find_program(GZIP_PROGRAM gzip REQUIRED)
    # gzip FILE: FILE.gz beside it, as Debian wants it: -9n leaves out the
    # name and time that would change the bytes.
    function(gzip file)
        execute_process(COMMAND ${GZIP_PROGRAM} -9n INPUT_FILE ${file}
            OUTPUT_FILE ${file}.gz COMMAND_ERROR_IS_FATAL ANY)
    endfunction()

    configure_file(doc/distinct-digits.1.in distinct-digits.1 @ONLY)
    gzip(${PROJECT_BINARY_DIR}/distinct-digits.1)
    install(TARGETS distinct-digits DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_BINARY_DIR}/distinct-digits.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # The README, licence and notice as they are, for every install but
    # Debian's, whose copyright file holds the licence and the notice.
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)
    install(FILES ${PROJECT_BINARY_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs OPTIONAL)

    # Debian's own files, installed only into the Debian package: the
    # README compressed, the changelog, and the machine-readable copyright
    # file, which holds the licence.
    file(STRINGS doc/changelog.in newest_entry LIMIT_COUNT 1)
    if(NOT newest_entry MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
        message(FATAL_ERROR "doc/changelog.in's newest entry is not for version "
            "${PROJECT_VERSION}: add one (see RELEASING.md).")
    endif()
    file(STRINGS doc/changelog.in newest_trailer REGEX "^ -- " LIMIT_COUNT 1)
    if(NOT newest_trailer STREQUAL " -- @DISTINCT_DIGITS_MAINTAINER@  @DISTINCT_DIGITS_RELEASE_DATE@")
        message(FATAL_ERROR "doc/changelog.in's newest entry must end with the line "
            "\" -- @DISTINCT_DIGITS_MAINTAINER@  @DISTINCT_DIGITS_RELEASE_DATE@\" (see RELEASING.md).")
    endif()
    configure_file(doc/changelog.in debian/changelog @ONLY)
    gzip(${PROJECT_BINARY_DIR}/debian/changelog)
    configure_file(README.md debian/README.md COPYONLY)
    gzip(${PROJECT_BINARY_DIR}/debian/README.md)

    # The copyright file: each copyright line's years and holder, then the
    # licence's text after them, each line indented and blank ones a dot.
    # After the link, cmake/notice.pl puts the Debian packages that the
    # program links code from in place of its line @linked_components@.
    list(TRANSFORM copyright_lines REPLACE "^Copyright \\(c\\) " "")
    list(JOIN copyright_lines "\n " debian_copyright)
    file(READ LICENSE licence)
    list(GET copyright_lines -1 last_copyright)
    string(FIND "${licence}" "${last_copyright}" start REVERSE)
    string(LENGTH "${last_copyright}" length)
    math(EXPR start "${start} + ${length}")
    string(SUBSTRING "${licence}" ${start} -1 licence)
    string(STRIP "${licence}" licence)
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " licence " ${licence}")
    set(linked_components "@linked_components@")
    configure_file(doc/copyright.in debian/copyright.in @ONLY)

    install(FILES ${PROJECT_BINARY_DIR}/debian/README.md.gz ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL OPTIONAL)

    set(CPACK_STRIP_FILES ON)
    set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
    if(DISTINCT_DIGITS_STATIC)
        set(CPACK_GENERATOR TGZ)
        list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};docs;/")
    else()
        set(CPACK_GENERATOR DEB)
        list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
        # Debian's name for the compiler's target, from its GNU triplet. -f
        # keeps dpkg-architecture from taking DEB_HOST_ARCH and the like
        # from the environment, as dpkg-buildpackage sets them. Without
        # dpkg-dev (which cpack needs only to make the package) the build
        # goes on.
        find_program(DPKG_ARCHITECTURE_PROGRAM dpkg-architecture)
        if(DPKG_ARCHITECTURE_PROGRAM)
            execute_process(COMMAND ${DPKG_ARCHITECTURE_PROGRAM} -f -t ${target_triplet}
                    -qDEB_HOST_ARCH
                OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
        endif()
        set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
        set(CPACK_DEBIAN_PACKAGE_SECTION utils)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
        set(CPACK_PACKAGE_DESCRIPTION "${DISTINCT_DIGITS_DESCRIPTION}")
    endif()
endif()

set(CPACK_PACKAGE_VENDOR "${DISTINCT_DIGITS_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${DISTINCT_DIGITS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${DISTINCT_DIGITS_SUMMARY}")
set(CPACK_PACKAGE_FILE_NAME "${DISTINCT_DIGITS_PACKAGE_NAME}")
# repack.cmake needs a Unix host's tools (tar, zip, chmod, dpkg-deb).
if(NOT CMAKE_HOST_WIN32)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/repack.cmake)
endif()
set(CPACK_DISTINCT_DIGITS_SOURCE_DATE_EPOCH "${source_date_epoch}")
# Every package carries the notice: before it packs, cpack checks that the
# build made it.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/before-packing.cmake)
set(CPACK_DISTINCT_DIGITS_BUILD_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_DISTINCT_DIGITS_NOTICE "${notice_name}")
# The settings reach cpack as they are written here, without a second round
# of escaping.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
