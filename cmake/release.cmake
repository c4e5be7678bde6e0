# Makes a release from the commit that is checked out. For each configure
# preset named linux-* or windows-* (one per package: see CMakePresets.json)
# it builds in a fresh build/dist-<preset>, runs the tests, and packages with
# cpack (cmake/packaging.cmake says what goes in, cmake/repack.cmake packs
# it again reproducibly). Then it adds the source package and a SHA256SUMS,
# all in dist/. Run from anywhere:
#
#     cmake -P cmake/release.cmake [-D DISTINCT_DIGITS_MAINTAINER="Name <address>"]
#
# The same commit gives the same bytes wherever and whenever this runs,
# whatever the caller's compiler settings, umask, time zone and language.
cmake_minimum_required(VERSION 3.21)

get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(dist "${source}/dist")

function(run)
    string(REPLACE ";" " " shown "${ARGN}")
    message(STATUS "+ ${shown}")
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${source}"
        COMMAND_ERROR_IS_FATAL ANY)
endfunction()

find_program(GIT_PROGRAM git REQUIRED)
function(git)
    execute_process(COMMAND "${GIT_PROGRAM}" ${ARGN}
        WORKING_DIRECTORY "${source}" OUTPUT_VARIABLE out
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(git_output "${out}" PARENT_SCOPE)
endfunction()

# The release is the commit, so what is built must be the commit too.
git(status --porcelain)
if(git_output)
    message(FATAL_ERROR "The work tree has changes that are not committed:\n"
        "${git_output}\nCommit or stash them, then make the release.")
endif()

# The environment is this command's, not the caller's: times are UTC and
# sorting is bytewise, and a packager's compiler and flags (CC, CXXFLAGS,
# LDFLAGS and the like, or CMake's own CMAKE_* variables) do not reach the
# builds, whose flags are the project's. Modes are fixed when packing, so the
# umask does not matter either.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
set(ENV{LANG} C)
foreach(variable IN ITEMS CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS RC RCFLAGS
        CMAKE_TOOLCHAIN_FILE CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES
        CMAKE_GENERATOR CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET
        CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
        CMAKE_EXPORT_COMPILE_COMMANDS CMAKE_INSTALL_PREFIX CMAKE_PREFIX_PATH)
    unset(ENV{${variable}})
endforeach()

# The maintainer the Debian package names, when the caller gives one.
set(maintainer "")
if(DEFINED DISTINCT_DIGITS_MAINTAINER)
    set(maintainer "-DDISTINCT_DIGITS_MAINTAINER=${DISTINCT_DIGITS_MAINTAINER}")
endif()

# One package for each preset named after its target.
execute_process(COMMAND ${CMAKE_COMMAND} --list-presets=configure
    WORKING_DIRECTORY "${source}" OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\"(linux|windows)-[^\"]+\"" presets "${listed}")
string(REPLACE "\"" "" presets "${presets}")
if(NOT presets)
    message(FATAL_ERROR "No linux-* or windows-* presets in CMakePresets.json")
endif()

file(REMOVE_RECURSE "${dist}")
file(MAKE_DIRECTORY "${dist}")

foreach(preset IN LISTS presets)
    set(build "${source}/build/dist-${preset}")
    file(REMOVE_RECURSE "${build}")
    run(${CMAKE_COMMAND} --preset ${preset} -B "${build}" ${maintainer})
    run(${CMAKE_COMMAND} --build "${build}")

    # A release is made only from a build whose every test ran and passed.
    message(STATUS "+ ctest --test-dir ${build}")
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${build}"
            --output-on-failure --no-tests=error
        OUTPUT_VARIABLE tested ERROR_VARIABLE tested RESULT_VARIABLE failed)
    message("${tested}")
    if(failed OR tested MATCHES "did not run")
        message(FATAL_ERROR "The ${preset} tests did not all run and pass.")
    endif()

    run(${CMAKE_CPACK_COMMAND} --config "${build}/CPackConfig.cmake" -B "${build}/packages")
    file(GLOB packages "${build}/packages/*.deb" "${build}/packages/*.tar.gz"
        "${build}/packages/*.zip")
    file(COPY ${packages} DESTINATION "${dist}")
endforeach()

# The source package holds exactly the tracked files, with the same line
# ends and modes whatever this machine's git settings are.
list(GET presets 0 preset)
include("${source}/build/dist-${preset}/CPackConfig.cmake")
set(source_package "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}.tar.gz")
message(STATUS "+ git archive HEAD | gzip -9n > dist/${source_package}")
execute_process(
    COMMAND "${GIT_PROGRAM}" -c core.autocrlf=false -c core.eol=lf -c tar.umask=0022
        archive --format=tar
        "--prefix=${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}/" HEAD
    COMMAND gzip -9n
    WORKING_DIRECTORY "${source}" OUTPUT_FILE "${dist}/${source_package}"
    COMMAND_ERROR_IS_FATAL ANY)

# SHA256SUMS, in the format sha256sum -c reads.
file(GLOB files RELATIVE "${dist}" "${dist}/*")
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
    file(SHA256 "${dist}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE "${dist}/SHA256SUMS" "${sums}")
message(STATUS "Release files in ${dist}:\n${sums}")
