# Copies the template NEW, just made by xgettext, over OLD, unless the two
# differ only in the date that xgettext writes, so that a template whose
# messages did not change stays as it is.
file(READ ${NEW} new)
file(READ ${OLD} old)
set(undated "\"POT-Creation-Date: [^\"]*\"\n")
string(REGEX REPLACE "${undated}" "" new_undated "${new}")
string(REGEX REPLACE "${undated}" "" old_undated "${old}")
if(NOT new_undated STREQUAL old_undated)
  file(COPY_FILE ${NEW} ${OLD})
  message(STATUS "po/farthest-pair.pot: made again")
endif()
