# Cross-compiling for 32-bit x86 Windows with Debian's MinGW-w64
# (package g++-mingw-w64-i686). The tests run the .exe under wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triplet i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
