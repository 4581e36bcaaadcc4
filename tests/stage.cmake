# Configures, builds and installs the project into STAGE/prefix, with that
# prefix chosen at configure time, as a packager does: the program then looks
# for its catalogues there. The tests of an installed program run from it.
# CTest runs this as a set-up, with the build's own compiler and flags.
cmake_minimum_required(VERSION 3.25)
set(configure -S ${SOURCE} -B ${STAGE}/build -G ${GENERATOR} -DBUILD_TESTING=OFF
  -DCMAKE_INSTALL_PREFIX=${STAGE}/prefix -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
  -DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS} -DFARTHEST_PAIR_COVERAGE=${COVERAGE})
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
file(REMOVE_RECURSE ${STAGE}/prefix)
foreach(step configure build install)
  if(step STREQUAL "configure")
    set(args ${configure})
  else()
    set(args --${step} ${STAGE}/build)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE out
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "stage: ${step} failed:\n${out}")
  endif()
endforeach()
