# Writes the manual page IN to OUT with VERSION after the program's name on
# its .Os line, which the page's source leaves without one: the version is
# written once, in CMakeLists.txt's project().
file(READ ${IN} text)
string(REGEX REPLACE "\n\\.Os farthest-pair\n" "\n.Os farthest-pair ${VERSION}\n" stamped "${text}")
if(stamped STREQUAL text)
  message(FATAL_ERROR "stamp-page.cmake: ${IN} has no line \".Os farthest-pair\"")
endif()
file(WRITE ${OUT} "${stamped}")
