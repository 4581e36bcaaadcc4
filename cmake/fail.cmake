# A test that fails and says why: cmake -DSAID=WHY -P cmake/fail.cmake.
message(FATAL_ERROR "${SAID}")
