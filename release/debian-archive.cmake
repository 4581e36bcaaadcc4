# Run by CPack on each package it made. CPack gives the members of a .deb's
# ar archive the modes that the maker's umask left on its own files, so they
# are packed again as binutils' ar packs in its deterministic mode: each
# 0644, owned by root, dated 0. Then anyone makes the same bytes.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(members_dir ${deb}.members)
  file(REMOVE_RECURSE ${members_dir})
  file(MAKE_DIRECTORY ${members_dir})
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_AR} t ${deb} OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${members}" members)
  string(REPLACE "\n" ";" members "${members}")
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_AR} x ${deb} WORKING_DIRECTORY ${members_dir}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${deb})
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_AR} rcD ${deb} ${members} WORKING_DIRECTORY ${members_dir}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${members_dir})
endforeach()
