# Run by CPack on each package it made. CPack counts Installed-Size from the
# sizes that the filesystem gives the package's folders, which differ
# between tmpfs and ext4 and with the block size, so the control archive is
# packed again with the size counted as dpkg-gencontrol counts it, from the
# files alone: each file's size in KiB, rounded up, and 1 for each folder or link.
# CPack also gives the members of a .deb's ar archive the modes that the
# maker's umask left on its own files, so they are packed again as binutils'
# ar packs in its deterministic mode: each 0644, owned by root, dated 0.
# Then anyone, on any filesystem, makes the same bytes.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(members_dir ${deb}.members)
  file(REMOVE_RECURSE ${members_dir})
  file(MAKE_DIRECTORY ${members_dir}/data ${members_dir}/control)
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_AR} t ${deb} OUTPUT_VARIABLE members COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${members}" members)
  string(REPLACE "\n" ";" members "${members}")
  if(NOT members STREQUAL "debian-binary;control.tar.gz;data.tar.gz")
    message(FATAL_ERROR "${deb} holds ${members}, not debian-binary, control.tar.gz and data.tar.gz")
  endif()
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_AR} x ${deb} WORKING_DIRECTORY ${members_dir}
    COMMAND_ERROR_IS_FATAL ANY)

  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_TAR} -xzf ../data.tar.gz WORKING_DIRECTORY ${members_dir}/data
    COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${members_dir}/data/*)
  set(installed_size 0)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry} OR IS_DIRECTORY ${entry})
      math(EXPR installed_size "${installed_size} + 1")
    else()
      file(SIZE ${entry} size)
      math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
    endif()
  endforeach()

  # The control members in the order that CPack gave them, each with its
  # mode and date, which the new control file takes from md5sums.
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_TAR} -tzf ../control.tar.gz WORKING_DIRECTORY ${members_dir}/control
    OUTPUT_VARIABLE control_members COMMAND_ERROR_IS_FATAL ANY)
  string(STRIP "${control_members}" control_members)
  string(REPLACE "\n" ";" control_members "${control_members}")
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_TAR} -xzf ../control.tar.gz WORKING_DIRECTORY ${members_dir}/control
    COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${members_dir}/control/control control)
  if(NOT control MATCHES "\nInstalled-Size: [0-9]+\n")
    message(FATAL_ERROR "${deb}: its control file has no Installed-Size line")
  endif()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_size}\n" control "${control}")
  file(WRITE ${members_dir}/control/control "${control}")
  execute_process(
    COMMAND ${CPACK_FARTHEST_PAIR_TAR} -cf - --format=gnu --owner=root:0 --group=root:0 --mode=u=rw,go=r
      --mtime=./md5sums --no-recursion ${control_members}
    COMMAND ${CPACK_FARTHEST_PAIR_GZIP} -9n
    WORKING_DIRECTORY ${members_dir}/control OUTPUT_FILE ${members_dir}/control.tar.gz COMMAND_ERROR_IS_FATAL ANY)

  file(REMOVE ${deb})
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_AR} rcD ${deb} ${members} WORKING_DIRECTORY ${members_dir}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${members_dir})
endforeach()
