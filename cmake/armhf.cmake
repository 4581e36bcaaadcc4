# Cross build for armhf (32-bit ARM, hard float) with Debian's g++-arm-linux-gnueabihf, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(cross_triplet arm-linux-gnueabihf)
set(cross_emulator qemu-arm -L /usr/${cross_triplet})
set(cross_packages g++-${cross_triplet} qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
