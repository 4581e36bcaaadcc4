# Cross build for i686 (32-bit x86) with Debian's g++-i686-linux-gnu, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(cross_triplet i686-linux-gnu)
set(cross_emulator qemu-i386 -L /usr/${cross_triplet})
set(cross_packages g++-${cross_triplet} qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
