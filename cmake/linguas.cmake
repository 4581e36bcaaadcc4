# The languages of the tree: `languages`, those of po/LINGUAS, as gettext
# reads it (codes separated by white space, several to a line or one, and
# comments from "#" to the line's end), and `page_languages`, those of
# doc/po4a.cfg. cmake/languages.cmake includes this; run as
# `cmake -P cmake/linguas.cmake`, it prints both, one code a line, for
# .ci/run.
get_filename_component(linguas_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
file(STRINGS ${linguas_root}/po/LINGUAS linguas)
set(languages)
foreach(line IN LISTS linguas)
  string(REGEX REPLACE "#.*" "" line "${line}")
  separate_arguments(codes UNIX_COMMAND "${line}")
  list(APPEND languages ${codes})
endforeach()
list(REMOVE_DUPLICATES languages)
file(STRINGS ${linguas_root}/doc/po4a.cfg page_languages REGEX "^\\[po4a_langs\\]")
string(REGEX REPLACE "^\\[po4a_langs\\][ \t]*" "" page_languages "${page_languages}")
separate_arguments(page_languages)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(both ${languages} ${page_languages})
  list(REMOVE_DUPLICATES both)
  foreach(code IN LISTS both)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${code}")
  endforeach()
endif()
