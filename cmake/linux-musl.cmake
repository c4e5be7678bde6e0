# What the two musl toolchain files share: a static program for any Linux
# of the architecture, built with Debian's g++ for the GNU triplet they set
# in `triplet` and the processor in `processor`, against Debian's musl
# (musl-dev, for arm64 musl-dev:arm64), made for static linking, under MIT.
#
# Debian's musl-gcc wrapper is made for C: with -static-pie it links musl's
# dynamic loader and libstdc++.so. So the compiler is driven here by hand.
# The program needs no C++ library: it uses only the C headers, and
# libstdc++'s headers assume glibc. -nostdinc leaves out libstdc++'s and
# glibc's headers; musl's come first, then the compiler's own. The link
# rule leaves out glibc's start files and libraries (-nostdlib) and names,
# in the order they must come, musl's rcrt1.o (which relocates a
# static-pie itself) and crti.o, the compiler's crtbeginS.o, the program's
# objects, musl's libc.a, the compiler's libgcc.a and crtendS.o, and
# musl's crtn.o.
#
# DISTINCT_DIGITS_STATIC tells CMakeLists.txt to link a static-pie, with
# the hardening flags of every Linux build (musl has no _FORTIFY_SOURCE, so
# that one does nothing here), and the tests to check it is one.
set(DISTINCT_DIGITS_STATIC ON)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

set(musl_include /usr/include/${processor}-linux-musl)
set(musl_lib /usr/lib/${processor}-linux-musl)
if(NOT EXISTS ${musl_lib}/libc.a)
    message(FATAL_ERROR "No ${musl_lib}/libc.a: install musl-dev (see HACKING.md)")
endif()
foreach(file crtbeginS.o crtendS.o include)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
        OUTPUT_VARIABLE compiler_${file} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE compiler_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${musl_include} -isystem ${compiler_include}")
set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> -nostdlib \
${musl_lib}/rcrt1.o ${musl_lib}/crti.o ${compiler_crtbeginS.o} <OBJECTS> -o <TARGET> <LINK_LIBRARIES> \
${musl_lib}/libc.a ${compiler_libgcc} ${compiler_crtendS.o} ${musl_lib}/crtn.o")
# The program is linked stripped (-s): the .tar.gz ships the bytes that its
# tests ran.
set(CMAKE_EXE_LINKER_FLAGS_INIT -s)
