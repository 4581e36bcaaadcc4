# Configures the source tree SOURCE in BUILD, builds it and installs it into
# PREFIX, with that prefix chosen at configure time, as a packager does: the
# program then looks for its catalogues there. CTest's set-up `stage` runs
# it with the build's own compiler and flags, and the tests that build a
# copy of the tree run it too. GENERATOR, CONFIG, TOOLCHAIN, CXX, CXX_FLAGS
# and LINKER_FLAGS may be left empty; OPTIONS are more of CMake's arguments.
cmake_minimum_required(VERSION 3.25)
set(configure -S ${SOURCE} -B ${BUILD} -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=${PREFIX} ${OPTIONS})
foreach(setting GENERATOR:-G TOOLCHAIN:-DCMAKE_TOOLCHAIN_FILE= CXX:-DCMAKE_CXX_COMPILER=
    CXX_FLAGS:-DCMAKE_CXX_FLAGS= LINKER_FLAGS:-DCMAKE_EXE_LINKER_FLAGS=)
  string(REPLACE ":" ";" setting "${setting}")
  list(GET setting 0 name)
  list(GET setting 1 option)
  if(DEFINED ${name} AND NOT "${${name}}" STREQUAL "")
    if(option STREQUAL "-G")
      list(APPEND configure -G "${${name}}")
    else()
      list(APPEND configure "${option}${${name}}")
    endif()
  endif()
endforeach()
set(config)
if(CONFIG)
  # A single-configuration generator takes it as the build type, and a
  # multi-configuration one makes it its one configuration.
  list(APPEND configure -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CONFIGURATION_TYPES=${CONFIG})
  set(config --config ${CONFIG})
endif()
file(REMOVE_RECURSE ${PREFIX})
foreach(step configure build install)
  if(step STREQUAL "configure")
    set(args ${configure})
  else()
    set(args --${step} ${BUILD} ${config})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE out
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "stage: ${step} failed:\n${out}")
  endif()
  if(step STREQUAL "configure")
    # What the configure step said, for the tests that read it.
    file(WRITE ${BUILD}/configure.log "${out}")
  endif()
endforeach()
