# Cross build for s390x (64-bit, big-endian IBM Z) with Debian's g++-s390x-linux-gnu, run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triplet s390x-linux-gnu)
set(cross_emulator qemu-s390x -L /usr/${cross_triplet})
set(cross_packages g++-${cross_triplet} qemu-user)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
