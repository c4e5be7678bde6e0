# Run by cpack after it has made a package, to make the same bytes wherever
# it runs. CPack's .tar.gz and .zip list their files in the order the file
# system returns them and record the user who packed them, and its .deb
# counts the size of directories on disk, which varies with the file
# system, into Installed-Size. So this packs the staged tree again: names
# sorted, no owner, modes fixed, and every time stamp the date that
# packaging.cmake settled on.
set(tree "${CPACK_TOPLEVEL_DIRECTORY}")
set(top "${CPACK_PACKAGE_FILE_NAME}")
set(epoch "${CPACK_DISTINCT_DIGITS_SOURCE_DATE_EPOCH}")
# dpkg-deb reads it from the environment.
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
# A zip entry's time is local time: make that UTC.
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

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
    elseif(package MATCHES "\\.deb$")
        # Installed-Size as dpkg-gencontrol counts it: each file's size in
        # KiB, rounded up, and 1 for each directory.
        set(root "${tree}/repacked")
        file(REMOVE_RECURSE "${root}")
        execute_process(COMMAND dpkg-deb --raw-extract "${package}.cpack" "${root}"
            COMMAND_ERROR_IS_FATAL ANY)
        normalize_modes("${root}")
        file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
        list(FILTER entries EXCLUDE REGEX "^${root}/DEBIAN(/|$)")
        set(size 1)
        foreach(entry IN LISTS entries)
            if(IS_DIRECTORY "${entry}")
                math(EXPR size "${size} + 1")
            else()
                file(SIZE "${entry}" bytes)
                math(EXPR size "${size} + (${bytes} + 1023) / 1024")
            endif()
        endforeach()
        file(READ "${root}/DEBIAN/control" control)
        # Without dpkg-shlibdeps, CPack leaves Depends out and says little.
        if(NOT control MATCHES "\nDepends: libc6")
            message(FATAL_ERROR "The Debian package does not depend on libc6: "
                "is dpkg-shlibdeps (Debian's dpkg-dev) installed?")
        endif()
        string(REGEX REPLACE "\nInstalled-Size: [0-9]+" "\nInstalled-Size: ${size}"
            control "${control}")
        # A command-line program serves every architecture's programs alike.
        string(STRIP "${control}" control)
        string(APPEND control "\nMulti-Arch: foreign\n")
        file(WRITE "${root}/DEBIAN/control" "${control}")
        # gzip, as CPack makes it: xz's output would depend on the threads
        # this machine runs it with.
        execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z9
                --build "${root}" "${package}"
            OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    else()
        message(FATAL_ERROR "repack.cmake: no rule for ${package}")
    endif()
endforeach()
