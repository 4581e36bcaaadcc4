# Writes the manual page PAGE as text to OUT for the Windows zip, through
# MANDOC, with PERL taking out the overstrikes that make bold and underline
# on a terminal and ending each line with CR LF.
execute_process(COMMAND ${MANDOC} -Tutf8 ${PAGE}
  COMMAND ${PERL} -CSD -pe "s/.\\x08//g; s/\\n/\\r\\n/"
  OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "windows-manual.cmake: mandoc failed on ${PAGE}")
endif()
