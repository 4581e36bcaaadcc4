# Run by CPack on the tree that it is about to package: strips the program
# as dh_strip does, with the sections .comment and .note, gives Depends from
# the newest version of the C library's symbols that it uses, gzips the manual
# pages as Debian's policy asks, and adds the copyright file and the
# changelog. Both take their date from SOURCE_DATE_EPOCH, and every mode is
# set here rather than left to the maker's umask, so that a release is made
# again to the byte by anyone.
set(tree ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(CPACK_FARTHEST_PAIR_STRIP)
  execute_process(COMMAND ${CPACK_FARTHEST_PAIR_STRIP} --remove-section=.comment --remove-section=.note
    ${tree}/usr/bin/farthest-pair COMMAND_ERROR_IS_FATAL ANY)
endif()
# dpkg-shlibdeps would know only this machine's libraries, not a cross
# target's.
execute_process(COMMAND ${CPACK_FARTHEST_PAIR_OBJDUMP} -T ${tree}/usr/bin/farthest-pair
  OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "GLIBC_[0-9.]+" versions "${symbols}")
list(TRANSFORM versions REPLACE "^GLIBC_" "")
list(SORT versions COMPARE NATURAL ORDER DESCENDING)
list(GET versions 0 newest)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE pages ${tree}/usr/share/man/*)
foreach(page IN LISTS pages)
  execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(doc ${tree}/usr/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(READ ${CPACK_FARTHEST_PAIR_SOURCE_DIR}/release/copyright copyright)
file(WRITE ${doc}/copyright "${copyright}")
string(TIMESTAMP when "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${doc}/changelog
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${when}\n")
execute_process(COMMAND ${GZIP} -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)

# Debian's modes: 0755 for the program and every folder, 0644 for the rest.
file(CHMOD_RECURSE ${tree} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${tree}/usr/bin/farthest-pair PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
