# What the MinGW-w64 toolchain files share: Debian's cross compiler and
# windres for the GNU triplet they set in `triplet`, and wine to run the
# tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_RC_COMPILER ${triplet}-windres)
# wine 10 (Debian 13) crashes at start whenever TMPDIR is set, even to an
# empty value or /tmp, so it runs without it.
find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR env -u TMPDIR ${WINE_PROGRAM})
endif()
