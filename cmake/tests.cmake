# The tests: the fault library, the staged install, Wine's server, the
# coverage report, and one CTest entry per group of tests/test_*.py.
enable_testing()
# The prefix that CTest's set-up `stage` installs a copy into.
set(stage ${CMAKE_BINARY_DIR}/stage)
set(stage_prefix ${stage}/prefix)
# Under Wine, the prefix that every test shares.
set(wineprefix)
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(wineprefix ${CMAKE_BINARY_DIR}/wine)
endif()

# Preloaded into the program by the tests to make system calls fail, which
# Windows has no way to do.
if(NOT WIN32)
  add_library(faults MODULE ${CMAKE_SOURCE_DIR}/tests/faults.cpp)
  target_compile_features(faults PRIVATE cxx_std_20)
  set_target_properties(faults PROPERTIES CXX_EXTENSIONS OFF PREFIX "")
  target_compile_options(faults PRIVATE ${warnings})
  # The sanitizers check the program, not the library that stands in front
  # of its system calls.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "GNU")
    target_compile_options(faults PRIVATE -fno-sanitize=all)
  endif()
  target_link_libraries(faults PRIVATE ${CMAKE_DL_LIBS})
endif()

set(faults_library)
if(TARGET faults)
  set(faults_library $<TARGET_FILE:faults>)
endif()
fact(faults ${faults_library})
fact(stage_prefix ${stage_prefix})
fact(wineprefix ${wineprefix})

# A coverage build (cmake/coverage.cmake) reports on the program's source.
# Its counters start afresh before the tests: those of an earlier build of
# the program would not match.
if(FARTHEST_PAIR_COVERAGE)
  find_program(GCOVR gcovr REQUIRED)
  add_custom_target(coverage
    COMMAND ${GCOVR} --root ${CMAKE_SOURCE_DIR} --filter ${CMAKE_SOURCE_DIR}/src/main.cpp
      --print-summary --txt - ${CMAKE_BINARY_DIR}
    COMMENT "Coverage of src/main.cpp" VERBATIM)
  add_test(NAME coverage-reset COMMAND find ${CMAKE_BINARY_DIR} -name *.gcda -delete)
  set_tests_properties(coverage-reset PROPERTIES FIXTURES_SETUP coverage)
endif()

# The tests need Python; the program does not, so a build without Python
# still configures, and its one test says what is missing.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  debian_package(python3 python3_package)
  set(missing "the tests need python3 (Debian package ${python3_package}), which was not found")
  message(WARNING "${missing}")
  add_test(NAME python3-missing COMMAND ${CMAKE_COMMAND} "-DSAID=${missing}" -P ${CMAKE_SOURCE_DIR}/cmake/fail.cmake)
  return()
endif()

# A group asks everything else of the build's facts.
set(test_env "FARTHEST_PAIR_BUILD=${CMAKE_BINARY_DIR}" "FARTHEST_PAIR_CONFIG=$<CONFIG>")
# Under Wine every test shares one booted prefix and one server, started
# before the first and stopped after the last; cmake/wine runs the program.
set(fixtures coverage)
if(wineprefix)
  set(wine_env "WINEPREFIX=${wineprefix}")
  add_test(NAME wine-start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine start)
  add_test(NAME wine-stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine stop)
  set_tests_properties(wine-start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_env}")
  set_tests_properties(wine-stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}")
  list(APPEND fixtures wine)
endif()

# A copy of the project configured for, built and installed into a prefix
# of its own, for the groups that test what an installed program does.
add_test(NAME stage COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBUILD=${stage}/build
  -DPREFIX=${stage_prefix} -DGENERATOR=${CMAKE_GENERATOR} -DCONFIG=$<CONFIG>
  -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE} -DCXX=${CMAKE_CXX_COMPILER} -DCXX_FLAGS=${CMAKE_CXX_FLAGS}
  -DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS} -DOPTIONS=-DFARTHEST_PAIR_COVERAGE=${FARTHEST_PAIR_COVERAGE}
  -P ${CMAKE_SOURCE_DIR}/cmake/stage.cmake)
set_tests_properties(stage PROPERTIES FIXTURES_SETUP stage FIXTURES_REQUIRED coverage TIMEOUT 300)

# One CTest entry per group, so that a failure names its group: each test
# class of the files tests/test_*.py, as unittest's loader finds them. A
# group that tests an installed program says so, and needs the staged
# install. The release checks make packages, which takes a while, so they
# carry the label `release` and run only in a build configured with
# FARTHEST_PAIR_RELEASE_CHECKS=ON (`ctest -L release` there); elsewhere
# CTest lists them as disabled.
option(FARTHEST_PAIR_RELEASE_CHECKS "Run the release checks (ctest -L release)" OFF)
set(release_groups Release)
set(test_script ${CMAKE_SOURCE_DIR}/tests/run.py)
file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${test_files})
execute_process(COMMAND ${Python3_EXECUTABLE} ${test_script} --groups
  OUTPUT_VARIABLE groups RESULT_VARIABLE listing_failed)
if(listing_failed)
  message(FATAL_ERROR "tests/run.py --groups failed")
endif()
string(REPLACE "\n" ";" groups "${groups}")
foreach(line IN LISTS groups)
  if(line STREQUAL "")
    continue()
  endif()
  separate_arguments(line)
  list(GET line 0 group)
  set(needs ${fixtures})
  if("staged" IN_LIST line)
    list(APPEND needs stage)
  endif()
  add_test(NAME ${group} COMMAND ${Python3_EXECUTABLE} ${test_script} ${group})
  set_tests_properties(${group} PROPERTIES ENVIRONMENT "${test_env}"
    TIMEOUT 300 SKIP_RETURN_CODE 77 FIXTURES_REQUIRED "${needs}")
  if(group IN_LIST release_groups)
    set_tests_properties(${group} PROPERTIES LABELS release TIMEOUT 900)
    if(NOT FARTHEST_PAIR_RELEASE_CHECKS)
      set_tests_properties(${group} PROPERTIES DISABLED TRUE)
    endif()
  endif()
endforeach()
