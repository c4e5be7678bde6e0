# Run by cpack after it has made a .tar.gz or .zip. CPack's archives list
# their files in the order the file system returns them and record the
# user who packed them, so the same tree would pack to other bytes on
# another machine. This packs the staged tree again, the same way wherever
# it runs: names sorted, no owner, modes fixed, and every time stamp the
# one SOURCE_DATE_EPOCH gives (cpack-options.cmake sets it).
set(tree "${CPACK_TOPLEVEL_DIRECTORY}")
set(top "${CPACK_PACKAGE_FILE_NAME}")
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
# A zip entry's time is local time: make that UTC.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(REMOVE "${package}")
    if(package MATCHES "\\.tar\\.gz$")
        execute_process(
            COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0
                --numeric-owner --mode=u+rw,go=rX --mtime=@${epoch}
                --directory=${tree} ${top}
            COMMAND gzip -9n
            OUTPUT_FILE "${package}" COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.zip$")
        # zip takes its times from the files and stores them with -X alone.
        execute_process(COMMAND find ${top} -exec touch --no-dereference
                --date=@${epoch} {} +
            WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND find ${top} COMMAND sort
            COMMAND zip --quiet -X -9 --names-stdin "${package}"
            WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "repack-archive.cmake: no rule for ${package}")
    endif()
endforeach()
