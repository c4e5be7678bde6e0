# Cross-compiling for 64-bit Arm Linux with Debian's cross compiler
# (package g++-aarch64-linux-gnu) against Debian's own arm64 C library
# (libc6-dev:arm64), the amd64 glibc's version, which the cross toolchain's
# libc6-dev-arm64-cross may not be. -nostdinc leaves out that one's headers
# (the program needs only the C headers), and the compiler's stdc-predef.h
# with them, so that one is named again; -B takes the start files and -lc
# from /usr/lib/aarch64-linux-gnu. The tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include OUTPUT_VARIABLE compiler_include
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${compiler_include} -isystem /usr/include/aarch64-linux-gnu \
-isystem /usr/include -include stdc-predef.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B/usr/lib/aarch64-linux-gnu/")
find_program(QEMU_AARCH64_PROGRAM qemu-aarch64)
if(QEMU_AARCH64_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64_PROGRAM} -L /)
endif()
