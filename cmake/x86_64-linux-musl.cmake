# A static x86-64 Linux program with Debian's g++ and musl (package
# musl-dev). It runs here as it is, so this is no cross build: CMake
# knows the system and processor from this machine.
set(processor x86_64)
set(triplet x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-musl.cmake)
