# What the cross toolchains share: Debian's cross compiler and target libraries
# for `cross_triplet`, `cross_emulator` to run the result, and
# `cross_packages`, the Debian packages that give both. Each toolchain file
# sets those three, CMAKE_SYSTEM_NAME and CMAKE_SYSTEM_PROCESSOR, then
# includes this. cmake/presets.cmake reads `cross_packages` for .ci/run and
# release/run.
set(CMAKE_CXX_COMPILER ${cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_emulator})
