# Writes the manual page IN to OUT with VERSION after the program's name on
# its .Os line, and DATE, as YYYY-MM-DD, on its .Dd line, in the form mdoc
# reads, "December 21, 2026": the page's source leaves both empty, so that
# no one sets them by hand and no translator meets them. The version is
# written once, in CMakeLists.txt's project(); the date is the one of
# cmake/page-date.cmake.
file(READ ${IN} text)
string(REGEX REPLACE "\n\\.Os farthest-pair\n" "\n.Os farthest-pair ${VERSION}\n" stamped "${text}")
if(stamped STREQUAL text)
  message(FATAL_ERROR "stamp-page.cmake: ${IN} has no line \".Os farthest-pair\"")
endif()
if(NOT DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "stamp-page.cmake: DATE is \"${DATE}\", not YYYY-MM-DD")
endif()
set(year ${CMAKE_MATCH_1})
math(EXPR month "${CMAKE_MATCH_2} - 1")
math(EXPR day "${CMAKE_MATCH_3}")
set(months January February March April May June July August September October November December)
list(GET months ${month} month)
set(text "${stamped}")
string(REGEX REPLACE "(^|\n)\\.Dd\n" "\\1.Dd ${month} ${day}, ${year}\n" stamped "${text}")
if(stamped STREQUAL text)
  message(FATAL_ERROR "stamp-page.cmake: ${IN} has no line \".Dd\" without a date")
endif()
file(WRITE ${OUT} "${stamped}")
