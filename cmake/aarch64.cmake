# Cross build for aarch64 (64-bit ARM) with Debian's g++-aarch64-linux-gnu, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triplet aarch64-linux-gnu)
set(cross_emulator qemu-aarch64 -L /usr/${cross_triplet})
set(cross_packages g++-${cross_triplet} qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
