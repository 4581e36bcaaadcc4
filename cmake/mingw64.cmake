# Cross build for 64-bit Windows with Debian's g++-mingw-w64-x86-64, run under
# Wine (Debian's wine and wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(cross_triplet x86_64-w64-mingw32)
set(cross_emulator ${CMAKE_CURRENT_LIST_DIR}/wine)
set(cross_packages g++-mingw-w64-x86-64 wine wine64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
