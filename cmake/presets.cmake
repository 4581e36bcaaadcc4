# What CMakePresets.json offers, for the scripts that must not keep lists of
# their own: `cmake -DLIST=WHAT -P cmake/presets.cmake` prints, one a line,
#   workflows  each workflow that runs the tests, a tab, and what it builds
#   releases   each Debian architecture that a package preset deb-ARCH makes
#   packages   the Debian packages that the presets' toolchain files name,
#              or, with -DPRESET=NAME, those of that preset alone
# It asks CMake's own listings, `cmake --list-presets` and `cmake --workflow
# --list-presets`, and `cmake --preset NAME -N` for a preset's toolchain.
# A workflow, its configure preset and its test preset share one name.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# The presets of a kind, as `cmake ARGS` lists them: `names` the names, and
# `name_NAME` the display name of each that has one.
function(listed out)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} WORKING_DIRECTORY ${root} OUTPUT_VARIABLE said
    COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "\n  \"[^\"]+\"[^\n]*" lines "${said}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^\n  \"([^\"]+)\"( +- (.*))?$" _ "${line}")
    list(APPEND names ${CMAKE_MATCH_1})
    set(${out}_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}" PARENT_SCOPE)
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Prints a line to standard output, which message() would send to standard
# error.
function(say line)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
endfunction()

if(LIST STREQUAL "workflows")
  listed(workflows --workflow --list-presets)
  listed(tests --list-presets=test)
  listed(configures --list-presets=configure)
  foreach(name IN LISTS workflows)
    if(name IN_LIST tests)
      say("${name}\t${configures_${name}}")
    endif()
  endforeach()
elseif(LIST STREQUAL "releases")
  listed(packaged --list-presets=package)
  foreach(name IN LISTS packaged)
    if(name MATCHES "^deb-(.+)$")
      say("${CMAKE_MATCH_1}")
    endif()
  endforeach()
elseif(LIST STREQUAL "packages")
  set(configures ${PRESET})
  if(NOT PRESET)
    listed(configures --list-presets=configure)
  endif()
  set(packages)
  foreach(name IN LISTS configures)
    execute_process(COMMAND ${CMAKE_COMMAND} --preset ${name} -N WORKING_DIRECTORY ${root} OUTPUT_VARIABLE said
      COMMAND_ERROR_IS_FATAL ANY)
    if(said MATCHES "\n  CMAKE_TOOLCHAIN_FILE(:[A-Z]+)?=\"([^\"]+)\"")
      set(cross_packages)
      include(${CMAKE_MATCH_2})
      list(APPEND packages ${cross_packages})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  foreach(package IN LISTS packages)
    say("${package}")
  endforeach()
else()
  message(FATAL_ERROR "usage: cmake -DLIST=workflows|releases|packages [-DPRESET=NAME] -P cmake/presets.cmake")
endif()
