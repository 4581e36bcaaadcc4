# How a Debian package is made, for the presets deb-ARCH, which release/run
# and a packager run alike; included by cmake/packaging.cmake. The program
# is built with the flags that dpkg-buildflags gives for the architecture,
# so DEB_BUILD_OPTIONS and DEB_BUILD_MAINT_OPTIONS, as set when the preset is
# configured, work as for any Debian package, nostrip among them. CPack then
# packages the install rules, release/debian.cmake adds what Debian asks of a
# package beyond them, and release/debian-archive.cmake packs the archive
# again with modes of its own.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "A Debian package installs under /usr: configure it with -DCMAKE_INSTALL_PREFIX=/usr")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${contact_name})
set(CPACK_PACKAGE_CONTACT "${contact_name} <${contact_address}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "name the two of five points that lie farthest apart")
set(CPACK_PACKAGE_DESCRIPTION
  "A small console program that asks on standard input for the coordinates of\n"
  "five points in the plane, one integer at a time, and prints the indices of\n"
  "the two points that lie farthest apart. On the way it prints, for each of\n"
  "the first four points, the largest squared distance to a later point.\n"
  "Squared distances are exact for any 32-bit coordinates.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME ${package_file})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture is the compiler's, in Debian's terms.
if(NOT debian_arch)
  message(FATAL_ERROR "A Debian package needs Debian's name of the target's architecture, which dpkg-architecture "
    "(Debian package dpkg-dev) gives: none for ${target_triplet}")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_arch})
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
# Run in the source tree, whose path its file-prefix map then hides.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${debian_arch} ${DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(debian_${kind} UNIX_COMMAND "${flags}")
endforeach()
# dpkg-buildflags leaves its file-prefix map out where the path has a
# character that it will not quote, such as a space; the map is then given
# here, so that the path leaves no trace in the program there either.
if(NOT debian_CXXFLAGS MATCHES "-ffile-prefix-map=")
  list(APPEND debian_CXXFLAGS "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.")
endif()
target_compile_options(farthest-pair PRIVATE ${debian_CPPFLAGS} ${debian_CXXFLAGS})
target_link_options(farthest-pair PRIVATE ${debian_LDFLAGS})
# debian.cmake strips the program as dh_strip does, unless DEB_BUILD_OPTIONS
# says nostrip, and gives Depends from the C library's symbols that it uses.
set(CPACK_STRIP_FILES OFF)
set(CPACK_FARTHEST_PAIR_STRIP)
if(NOT " $ENV{DEB_BUILD_OPTIONS} " MATCHES " nostrip ")
  set(CPACK_FARTHEST_PAIR_STRIP ${CMAKE_STRIP})
endif()
set(CPACK_FARTHEST_PAIR_OBJDUMP ${CMAKE_OBJDUMP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian-archive.cmake)
set(CPACK_FARTHEST_PAIR_AR ${CMAKE_AR})
find_program(FARTHEST_PAIR_TAR tar REQUIRED)
find_program(FARTHEST_PAIR_GZIP gzip REQUIRED)
set(CPACK_FARTHEST_PAIR_TAR ${FARTHEST_PAIR_TAR})
set(CPACK_FARTHEST_PAIR_GZIP ${FARTHEST_PAIR_GZIP})
# Read by debian.cmake, which runs in CPack, apart from this configuration.
set(CPACK_FARTHEST_PAIR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
