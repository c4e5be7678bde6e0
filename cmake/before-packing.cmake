# Run by cpack before it packs, once the build's files are in place: every
# package carries the notice of what its program links in
# (cmake/notice.pl), so a build that could not make it is not packed,
# and the reason that the build gave is the message.
set(build "${CPACK_DISTINCT_DIGITS_BUILD_DIR}")
if(EXISTS "${build}/notice.problem")
    file(READ "${build}/notice.problem" why)
    string(STRIP "${why}" why)
    message(FATAL_ERROR "No package is made of this build: it has no notice of "
        "what the program links in. ${why}")
endif()
foreach(file IN ITEMS linked-packages.tsv "${CPACK_DISTINCT_DIGITS_NOTICE}")
    if(NOT EXISTS "${build}/${file}")
        message(FATAL_ERROR "No package is made of this build: it has no ${file}, "
            "the record of what the program links in; build it first (cmake --build).")
    endif()
endforeach()
