# Cross-compiling for 64-bit Arm Linux with Debian's cross compiler
# (package g++-aarch64-linux-gnu) against Debian's own arm64 C library
# (libc6-dev:arm64), which is the same glibc version as the amd64 one: the
# cross toolchain's libc6-dev-arm64-cross can be an older build. The tests run the program under qemu-user, with
# this system's arm64 libraries as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

set(CMAKE_FIND_ROOT_PATH / /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The headers: the compiler's own search list without the cross toolchain's
# /usr/aarch64-linux-gnu/include, so that glibc's are /usr/include's and
# /usr/include/aarch64-linux-gnu's. -nostdinc also drops the stdc-predef.h
# that the compiler includes first, so it is named again. -B puts
# /usr/lib/aarch64-linux-gnu first for the start files (crt1.o, crti.o and
# the rest) and for -lc; the compiler's own (crtbegin.o, libgcc.a) stay its
# own, as that folder has none.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -v -x c++ /dev/null
    OUTPUT_QUIET ERROR_VARIABLE search_list COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE ".*#include <\\.\\.\\.> search starts here:\n(.*)\nEnd of search list.*" "\\1"
    search_list "${search_list}")
string(REPLACE "\n" ";" search_list "${search_list}")
set(include_flags "")
foreach(folder IN LISTS search_list)
    string(STRIP "${folder}" folder)
    file(REAL_PATH "${folder}" folder)
    if(NOT folder STREQUAL "/usr/${triplet}/include")
        string(APPEND include_flags " -isystem ${folder}")
    endif()
endforeach()
set(CMAKE_CXX_FLAGS_INIT "-nostdinc${include_flags} -include stdc-predef.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B/usr/lib/${triplet}/")

find_program(QEMU_AARCH64_PROGRAM qemu-aarch64)
if(QEMU_AARCH64_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64_PROGRAM} -L /)
endif()
