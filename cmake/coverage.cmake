# GCC's coverage counters, for the coverage preset, and for the copy that
# its tests stage, configured without tests, whose runs count too.
# cmake/tests.cmake reports on them.
option(FARTHEST_PAIR_COVERAGE "Build the program with GCC's coverage counters, and report on them" OFF)
if(FARTHEST_PAIR_COVERAGE)
  target_compile_options(farthest-pair PRIVATE --coverage)
  target_link_options(farthest-pair PRIVATE --coverage)
endif()
