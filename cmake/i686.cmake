# Cross build for i686 with Debian's g++-i686-linux-gnu, run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(cross_triplet i686-linux-gnu)
set(cross_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
