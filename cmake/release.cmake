# Makes a release from the commit that is checked out: builds and tests the
# Linux and the Windows program, packages both, and puts every release file
# in dist/ with a SHA256SUMS. Run from anywhere:
#
#     cmake -P cmake/release.cmake
#
# The same commit gives the same bytes wherever and whenever this runs.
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

# Every time stamp is the last commit's; times are UTC and sorting is
# bytewise, whatever this machine's settings.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    git(log -1 --format=%ct)
    set(ENV{SOURCE_DATE_EPOCH} "${git_output}")
endif()
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

file(REMOVE_RECURSE "${dist}")
file(MAKE_DIRECTORY "${dist}")

foreach(preset IN ITEMS ci windows-x86)
    set(build "${source}/build/dist-${preset}")
    file(REMOVE_RECURSE "${build}")
    run(${CMAKE_COMMAND} --preset ${preset} -B "${build}")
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

    run(cpack --config "${build}/CPackConfig.cmake" -B "${build}/packages")
    file(GLOB packages "${build}/packages/*.deb" "${build}/packages/*.tar.gz"
        "${build}/packages/*.zip")
    file(COPY ${packages} DESTINATION "${dist}")
endforeach()

# The source package holds exactly the tracked files, with the same line
# ends and modes whatever this machine's git settings are.
include("${source}/build/dist-ci/CPackConfig.cmake")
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
