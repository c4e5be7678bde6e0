# Run by cpack after it has made a package, to make the same bytes wherever
# it runs. CPack's .tar.gz and .zip list their files in the order the file
# system returns them and record the user who packed them. So this packs
# the staged tree again: names sorted, no owner, modes fixed, and every
# time stamp the date that packaging.cmake settled on.
set(tree "${CPACK_TOPLEVEL_DIRECTORY}")
set(top "${CPACK_PACKAGE_FILE_NAME}")
set(epoch "${CPACK_DISTINCT_DIGITS_SOURCE_DATE_EPOCH}")
# A zip entry's time is local time: make that UTC.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)
# gzip and zip take options from these too.
unset(ENV{GZIP})
unset(ENV{ZIPOPT})

# chmod DIRECTORY: owner may read and write, all may read, directories and
# programs may be run by all, whatever the umask was.
function(normalize_modes directory)
    execute_process(COMMAND chmod -R u+rw,go=rX "${directory}"
        COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    file(RENAME "${package}" "${package}.cpack")
    if(package MATCHES "\\.tar\\.gz$")
        # Files only, no folders: unpacked as root under /usr/local, a
        # folder entry would give bin/, share/ and the rest its own owner
        # and mode.
        normalize_modes("${tree}/${top}")
        execute_process(
            COMMAND find ${top} ! -type d
            COMMAND sort
            COMMAND tar --create --format=gnu --no-recursion --files-from=-
                --owner=0 --group=0 --numeric-owner --mtime=@${epoch}
            COMMAND gzip -9n
            WORKING_DIRECTORY ${tree} OUTPUT_FILE "${package}" COMMAND_ERROR_IS_FATAL ANY)
    elseif(package MATCHES "\\.zip$")
        find_program(ZIP_PROGRAM zip)
        if(NOT ZIP_PROGRAM)
            message(FATAL_ERROR "zip not found: it packs the .zip (Debian: apt-get install zip)")
        endif()
        # zip takes its times from the files and stores them with -X alone.
        normalize_modes("${tree}/${top}")
        execute_process(COMMAND find ${top} -exec touch --no-dereference
                --date=@${epoch} {} +
            WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND find ${top} COMMAND sort
            COMMAND ${ZIP_PROGRAM} --quiet -X -9 --names-stdin "${package}"
            WORKING_DIRECTORY ${tree} COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "repack.cmake: no rule for ${package}")
    endif()
endforeach()
