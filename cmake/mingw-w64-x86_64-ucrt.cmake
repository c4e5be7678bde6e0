# Cross-compiling for 64-bit x86 Windows with Debian's UCRT MinGW-w64
# (package g++-mingw-w64-ucrt64, Debian 13 and later), the C run-time that
# MSYS2's default environment builds with. The tests run the .exe under
# 64-bit wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32ucrt)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
