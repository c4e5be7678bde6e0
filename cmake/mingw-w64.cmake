# What the MinGW-w64 toolchain files share: Debian's cross compiler and
# windres for the GNU triplet they set in `triplet`, and wine to run the
# tests.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_RC_COMPILER ${triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# wine 10 (Debian 13) crashes at start whenever TMPDIR is set, even to an
# empty value or /tmp, so it runs without it.
find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR env -u TMPDIR ${WINE_PROGRAM})
endif()
