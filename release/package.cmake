# What CPack needs to make a Debian package of the install rules; included by
# CMakeLists.txt when release/run asks for it. release/debian.cmake adds what
# Debian asks of a package beyond them.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "A Debian package installs under /usr: configure it with -DCMAKE_INSTALL_PREFIX=/usr")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME farthest-pair)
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture that the presets deb-ARCH name.
set(FARTHEST_PAIR_DEBIAN_ARCH "" CACHE STRING "Debian's name of the architecture that the package is for")
if(NOT FARTHEST_PAIR_DEBIAN_ARCH)
  message(FATAL_ERROR "A Debian package needs its architecture: configure it with a preset deb-ARCH")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${FARTHEST_PAIR_DEBIAN_ARCH})
# debian.cmake strips the program as dh_strip does, unless release/run
# clears CPACK_FARTHEST_PAIR_STRIP for DEB_BUILD_OPTIONS=nostrip.
set(CPACK_STRIP_FILES OFF)
set(CPACK_FARTHEST_PAIR_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
# Read by debian.cmake, which runs in CPack, apart from this configuration.
set(CPACK_FARTHEST_PAIR_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(CPack)
