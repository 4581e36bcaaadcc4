# What waits for a translator: for each catalogue of po/ and doc/po/, its
# stale (fuzzy) and missing translations as msgfmt counts them, and each
# translated page that the build leaves out below its threshold. None of it
# is a failure: the English shows meanwhile. The configure step says it (a
# page left out, languages.cmake says already), and writes it all to
# `waiting` in the build folder, a line each, for CI's summary: an empty
# file where nothing waits. Included at the end of cmake/languages.cmake,
# whose lists it reads; a Windows build, English only, counts none.

set(waiting)
if(MSGFMT AND NOT WIN32)
  foreach(kind IN ITEMS po doc/po)
    if(kind STREQUAL "po")
      set(codes ${languages})
    else()
      set(codes ${page_languages})
    endif()
    foreach(lang IN LISTS codes)
      set(po ${kind}/${lang}.po)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${po})
      # Under C, msgfmt counts in English.
      execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${MSGFMT} --statistics -o -
          ${CMAKE_SOURCE_DIR}/${po}
        OUTPUT_QUIET ERROR_VARIABLE counted RESULT_VARIABLE unreadable)
      if(unreadable)
        continue()  # the build's own msgfmt of the catalogue says why
      endif()
      set(stale 0)
      set(missing 0)
      if(counted MATCHES "([0-9]+) fuzzy translation")
        set(stale ${CMAKE_MATCH_1})
      endif()
      if(counted MATCHES "([0-9]+) untranslated message")
        set(missing ${CMAKE_MATCH_1})
      endif()
      if(stale OR missing)
        set(line "${po} waits for a translator: ${stale} stale and ${missing} missing translations")
        message(STATUS "Languages: ${line}")
        list(APPEND waiting "${line}")
      endif()
    endforeach()
  endforeach()
endif()
if(page_tool)
  # A page made but not installed, for its folder, waits for no translator.
  foreach(lang IN LISTS unmade_page_languages)
    list(APPEND waiting "doc/po/${lang}.po waits for a translator: the ${lang} page is left out, below ${page_threshold}% translated")
  endforeach()
endif()
list(JOIN waiting "\n" content)
if(waiting)
  string(APPEND content "\n")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/waiting "${content}")
