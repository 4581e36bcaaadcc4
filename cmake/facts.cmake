# What scripts and tests ask of this build, one KEY=VALUE a line, in `facts`
# in the build folder, or `facts-CONFIG` for each configuration of a
# multi-configuration generator. This file gives what CMake itself knows of
# the build: the version, the configuration, the program, the system and
# its byte order, the compiler, the tools that inspect what it makes, the
# emulator that runs it and the flags that a packager gave. The files of
# cmake/ that know more add it with fact(KEY VALUE...), and the file is
# written once the top-level CMakeLists.txt has been read.
set_property(GLOBAL PROPERTY farthest_pair_facts)

# Adds the fact KEY, its values joined by spaces.
function(fact key)
  string(JOIN " " value ${ARGN})
  set_property(GLOBAL APPEND PROPERTY farthest_pair_facts "${key}=${value}")
endfunction()

function(write_facts)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  get_property(facts GLOBAL PROPERTY farthest_pair_facts)
  # The emulator's words as a shell writes them, so that a word with a
  # space, such as cmake/wine in a clone whose path has one, stays whole.
  set(emulator_words)
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    if(word MATCHES "[^A-Za-z0-9_@%+=:,./-]")
      string(REPLACE "'" "'\\''" word "${word}")
      set(word "'${word}'")
    endif()
    list(APPEND emulator_words "${word}")
  endforeach()
  string(JOIN " " emulator ${emulator_words})
  list(PREPEND facts "version=${PROJECT_VERSION}" "config=$<CONFIG>" "program=$<TARGET_FILE:farthest-pair>"
    "system=${CMAKE_SYSTEM_NAME}" "byte_order=${CMAKE_CXX_BYTE_ORDER}" "emulator=${emulator}"
    "compiler=${CMAKE_CXX_COMPILER}" "objdump=${CMAKE_OBJDUMP}" "strip=${CMAKE_STRIP}"
    "cxx_flags=${CMAKE_CXX_FLAGS}")
  list(JOIN facts "\n" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/facts$<$<BOOL:${multi_config}>:-$<CONFIG>> CONTENT "${content}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL write_facts)
