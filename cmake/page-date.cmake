# The day that dates the manual pages, as YYYY-MM-DD in UTC, in
# `page_date`, and what it was found from, in `page_dated_by`: the day of
# the last commit that changed doc/farthest-pair.1. A release's tarball
# has no history and carries that day in doc/farthest-pair.date, which
# release/run writes with `cmake -P cmake/page-date.cmake`, as this prints
# it. A tree with neither, such as a copy of a clone, is dated by
# SOURCE_DATE_EPOCH where it is set, as reproducible builds set it, or else
# by the day the English page was last written.
get_filename_component(page_date_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(page_date_file ${page_date_root}/doc/farthest-pair.date)
set(page_date)
set(page_date_git_log)
if(EXISTS ${page_date_file})
  file(STRINGS ${page_date_file} page_date LIMIT_COUNT 1 REGEX "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  if(NOT page_date)
    message(FATAL_ERROR "doc/farthest-pair.date holds no date as YYYY-MM-DD")
  endif()
  set(page_dated_by "doc/farthest-pair.date")
else()
  find_program(GIT git)
  if(GIT)
    # Only where the tree is the root of its own clone: a tarball unpacked
    # inside another project's clone is not dated by that project's history.
    execute_process(COMMAND ${GIT} rev-parse --show-toplevel --absolute-git-dir
      WORKING_DIRECTORY ${page_date_root} OUTPUT_VARIABLE git_dirs ERROR_QUIET RESULT_VARIABLE not_git
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT not_git)
      string(REPLACE "\n" ";" git_dirs "${git_dirs}")
      list(GET git_dirs 0 git_top)
      list(GET git_dirs 1 git_dir)
    endif()
    if(NOT not_git)
      file(REAL_PATH "${git_top}" git_top)
      file(REAL_PATH "${page_date_root}" page_date_real_root)
    endif()
    if(NOT not_git AND git_top STREQUAL page_date_real_root)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${GIT} log -1 --format=%cd
        --date=format-local:%Y-%m-%d -- doc/farthest-pair.1
        WORKING_DIRECTORY ${page_date_root} OUTPUT_VARIABLE page_date ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(page_date)
        set(page_dated_by "the last commit that changed doc/farthest-pair.1")
        # A commit moves this log, so that the next build configures again.
        set(page_date_git_log ${git_dir}/logs/HEAD)
      endif()
    endif()
  endif()
  if(NOT page_date AND DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP page_date "%Y-%m-%d" UTC)
    set(page_dated_by "SOURCE_DATE_EPOCH, with neither git history of the page nor doc/farthest-pair.date")
  elseif(NOT page_date)
    file(TIMESTAMP ${page_date_root}/doc/farthest-pair.1 page_date "%Y-%m-%d" UTC)
    set(page_dated_by "the day doc/farthest-pair.1 was last written, with neither git history of the page, \
doc/farthest-pair.date nor SOURCE_DATE_EPOCH")
  endif()
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${page_date}")
endif()
