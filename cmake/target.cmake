# What the target is, in Debian's terms, for its package and the tests: the
# compiler's GNU triplet, the C library that it links, and, for Linux,
# Debian's name of the architecture, which dpkg-architecture (Debian package
# dpkg-dev) gives.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target_triplet
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(c_library_name libc.so)
if(MINGW)
  set(c_library_name libmsvcrt.a)
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${c_library_name} OUTPUT_VARIABLE c_library
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(IS_ABSOLUTE "${c_library}")
  file(REAL_PATH ${c_library} c_library)
else()
  set(c_library)
endif()
set(debian_arch)
find_program(DPKG_ARCHITECTURE dpkg-architecture)
if(DPKG_ARCHITECTURE AND target_triplet AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -t ${target_triplet} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE debian_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
fact(triplet ${target_triplet})
fact(c_library ${c_library})
fact(debian_arch ${debian_arch})
