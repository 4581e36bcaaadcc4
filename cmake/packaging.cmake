# Debian packages, which the presets deb-ARCH make. An ordinary build may be
# configured for any prefix, where a package's program would then look for
# its catalogues, so there a plain cpack refuses, and says what works.
# The names of the package and of the zip, which CPack and release/run use
# alike.
set(package_file)
if(debian_arch)
  set(package_file ${PROJECT_NAME}_${PROJECT_VERSION}_${debian_arch}.deb)
endif()
set(zip_file)
if(WIN32)
  set(zip_file ${PROJECT_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR}.zip)
endif()
fact(package ${package_file})
fact(zip ${zip_file})
option(FARTHEST_PAIR_DEBIAN_PACKAGE "Set up CPack to make a Debian package, as the presets deb-ARCH do" OFF)
if(FARTHEST_PAIR_DEBIAN_PACKAGE)
  include(${CMAKE_SOURCE_DIR}/release/package.cmake)
else()
  set(preset deb-ARCH)
  if(debian_arch)
    set(preset deb-${debian_arch})
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/CPackConfig.cmake "message(FATAL_ERROR \"farthest-pair: this build makes no \
packages. From the clone's root, cmake --workflow --preset ${preset} configures, builds and packages one, \
and its last step, cpack --preset ${preset}, packages it again.\")\n")
endif()

# What the Windows zip holds beside the program: its README, which names the
# release's own files, and the manual page as text, in UTF-8, which Notepad
# reads, without the overstrikes that make bold on a terminal. Both end
# their lines with CR LF, as Notepad wants.
if(WIN32)
  # The folder that the zip unpacks into.
  string(REGEX REPLACE "\\.zip$" "" zip_folder ${zip_file})
  configure_file(${CMAKE_SOURCE_DIR}/release/README-windows.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY
    NEWLINE_STYLE CRLF)
  find_program(MANDOC mandoc)
  if(MANDOC AND PERL)
    set(manual ${CMAKE_BINARY_DIR}/farthest-pair.txt)
    add_custom_command(OUTPUT ${manual}
      COMMAND ${CMAKE_COMMAND} -DMANDOC=${MANDOC} -DPERL=${PERL} -DPAGE=${english_page} -DOUT=${manual}
        -P ${CMAKE_SOURCE_DIR}/cmake/windows-manual.cmake
      DEPENDS ${english_page} ${CMAKE_SOURCE_DIR}/cmake/windows-manual.cmake VERBATIM)
    add_custom_target(windows-manual ALL DEPENDS ${manual})
  else()
    debian_package(mandoc mandoc_package)
    debian_package(perl perl_package)
    message(STATUS "Windows zip: mandoc or perl not found (Debian packages ${mandoc_package} and ${perl_package}), so the manual is not made as text")
  endif()
endif()
