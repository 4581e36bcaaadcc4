# The languages: those of po/LINGUAS get message catalogues where gettext's
# library and msgfmt are found, and those of doc/po4a.cfg manual pages where
# po4a and mandoc are, each page once page_threshold percent of it is
# translated, the rest in English. Windows has no gettext and stays English.
# Also the targets that keep the translations in step with the source:
# template, pot and update-po; and cmake/waiting.cmake, which says what
# waits for a translator.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/po/LINGUAS ${CMAKE_SOURCE_DIR}/doc/po4a.cfg)
include(${CMAKE_SOURCE_DIR}/cmake/linguas.cmake)

find_package(Intl)
find_program(MSGFMT msgfmt)
find_program(XGETTEXT xgettext)
find_program(MSGMERGE msgmerge)
find_program(PO4A po4a)
find_program(PERL perl)
find_program(MANDOC mandoc)
# What dates a translated page in its language: CLDR's long date format, as
# perl's DateTime::Locale gives it, whatever locales this machine has.
# doc/man-page writes each date in the form that this decides.
set(PAGE_DATES)
set(page_date_form iso)
if(PERL)
  execute_process(COMMAND ${PERL} -MDateTime -MDateTime::Locale -e 1 RESULT_VARIABLE no_page_dates
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT no_page_dates)
    set(PAGE_DATES yes)
    set(page_date_form cldr)
  endif()
endif()
debian_package(libdatetime-perl package_of_datetime)
# po4a hands the paths it names to the shell unquoted, so each must be one
# word: it names its files relative to the folder it runs in, with
# `--destdir .`, and writes its temporary files in TMPDIR only where that
# path needs no quoting, else in /tmp.
set(po4a_tmpdir "$ENV{TMPDIR}")
if(po4a_tmpdir STREQUAL "" OR po4a_tmpdir MATCHES "[] \t\n'\"\\$`&;|<>()*?[{}~!#]")
  set(po4a_tmpdir /tmp)
endif()
debian_package(/usr/include/libintl.h package_of_libintl)
foreach(tool msgfmt perl po4a mandoc)
  debian_package(${tool} package_of_${tool})
endforeach()
if(WIN32)
  message(STATUS "Languages: a Windows build is English only")
elseif(NOT (Intl_FOUND OR MSGFMT))
  message(STATUS "Languages: neither gettext's library nor msgfmt found (Debian packages ${package_of_libintl} and ${package_of_msgfmt}), so the program and its manual page are English only")
elseif(NOT Intl_FOUND)
  message(STATUS "Languages: gettext's library not found (libintl, in Debian's ${package_of_libintl}), so the program and its manual page are English only")
elseif(NOT MSGFMT)
  message(STATUS "Languages: msgfmt not found (Debian package ${package_of_msgfmt}), so the program and its manual page are English only")
elseif(NOT PERL)
  message(STATUS "Languages: perl not found (Debian package ${package_of_perl}), which po4a runs on, so the manual page is English only")
elseif(NOT PO4A)
  message(STATUS "Languages: po4a not found (Debian package ${package_of_po4a}), so the manual page is English only")
elseif(NOT MANDOC)
  message(STATUS "Languages: mandoc not found (Debian package ${package_of_mandoc}), which writes the translated pages, so the manual page is English only")
endif()

set(catalogue_languages)
set(made_page_languages)
set(unmade_page_languages)
set(page_threshold 80)
# po4a, where the build makes the translated pages with it.
set(page_tool)
if(Intl_FOUND AND MSGFMT AND NOT WIN32)
  set(catalogue_languages ${languages})
  # The program binds its messages to where they are installed.
  target_compile_definitions(farthest-pair PRIVATE FORDITVA KATALOGUSOK="${CMAKE_INSTALL_FULL_LOCALEDIR}")
  target_link_libraries(farthest-pair PRIVATE Intl::Intl)
  set(catalogues)
  foreach(lang IN LISTS languages)
    set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/farthest-pair.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
      COMMAND ${MSGFMT} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
      DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po VERBATIM)
    list(APPEND catalogues ${mo})
    install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
  endforeach()
  add_custom_target(catalogues ALL DEPENDS ${catalogues})
  # A translated page names the translated messages, so it needs them. A
  # page is made once this share of it is translated, po4a's default, with
  # the rest in English, so that a change to the English page leaves it
  # made until its translator comes. po4a translates each here, once, so
  # that the configure step can say how far each is. A change to the
  # English page or to a translation configures again.
  if(PO4A AND PERL AND MANDOC)
    set(page_tool ${PO4A})
    # po4a runs in a folder of its own in the build tree, which holds the
    # English page, its catalogues and doc/po4a.cfg by links, and writes
    # LANG/farthest-pair.1 there: see po4a_tmpdir.
    set(po4a_work ${CMAKE_BINARY_DIR}/po4a)
    file(REMOVE_RECURSE ${po4a_work})
    file(MAKE_DIRECTORY ${po4a_work})
    foreach(name po farthest-pair.1 po4a.cfg)
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/doc/${name} ${po4a_work}/${name} SYMBOLIC)
    endforeach()
    # Under C, po4a speaks English, which is what its words are read in
    # below, whatever the locale of the one who configures.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LANGUAGE LC_ALL=C TMPDIR=${po4a_tmpdir}
      ${PO4A} --verbose --no-update --keep ${page_threshold} --destdir . po4a.cfg
      WORKING_DIRECTORY ${po4a_work}
      OUTPUT_VARIABLE po4a_said ERROR_VARIABLE po4a_said RESULT_VARIABLE po4a_failed)
    if(po4a_failed)
      message(FATAL_ERROR "po4a failed on doc/po4a.cfg:\n${po4a_said}")
    endif()
    if(PAGE_DATES)
      message(STATUS "Languages: each translated manual page is dated as its language writes dates, by perl's DateTime::Locale")
    else()
      message(STATUS "Languages: perl's DateTime::Locale not found (Debian package ${package_of_datetime}), so each translated manual page is dated as ${page_date}")
    endif()
    set(translated_pages)
    set(page_folders)
    # Where a page is installed: man-db looks under the locale's LL_CC, then
    # under LL, and Debian's lintian accepts a country only for pt_BR and
    # zh_*. So a code with a country installs under its language alone,
    # LL or LL@MODIFIER, but for those; where the tree has a page of that
    # folder's own code, or an earlier code took it, it is not installed.
    set(taken_folders)
    foreach(lang IN LISTS page_languages)
      if(NOT lang MATCHES "_")
        list(APPEND taken_folders ${lang})
      endif()
    endforeach()
    foreach(lang IN LISTS page_languages)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doc/po/${lang}.po)
      set(translated ${po4a_work}/${lang}/farthest-pair.1)
      if(NOT EXISTS ${translated})
        string(REGEX MATCH "Discard ${lang}/farthest-pair\\.1 [^;]*; (only [0-9.]+% translated)" discarded
          "${po4a_said}")
        message(STATUS "Languages: the manual page in ${lang} is not made: ${CMAKE_MATCH_1}, and it needs ${page_threshold}%")
        list(APPEND unmade_page_languages ${lang})
        continue()
      endif()
      string(REGEX MATCH "${lang}/farthest-pair\\.1 is ([0-9.]+)% translated" share "${po4a_said}")
      if(share AND NOT CMAKE_MATCH_1 STREQUAL "100")
        message(STATUS "Languages: the manual page in ${lang} is ${CMAKE_MATCH_1}% translated: the rest is in English")
      endif()
      set(translated_page ${CMAKE_BINARY_DIR}/man/${lang}/farthest-pair.1)
      # In man(7), as doc/man-page tells why.
      set(folded ${CMAKE_BINARY_DIR}/man/${lang}/farthest-pair.mdoc)
      add_custom_command(OUTPUT ${translated_page}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/${lang}
        COMMAND ${PERL} ${CMAKE_SOURCE_DIR}/doc/fold-page ${translated} ${folded}.folded
        COMMAND ${stamp} -DIN=${folded}.folded -DOUT=${folded} ${stamp_script}
        COMMAND ${PERL} ${CMAKE_SOURCE_DIR}/doc/man-page ${MANDOC} ${folded} ${translated_page} ${lang} ${page_date}
          ${page_date_form}
        DEPENDS ${translated} ${CMAKE_SOURCE_DIR}/doc/fold-page ${CMAKE_SOURCE_DIR}/doc/man-page
          ${CMAKE_SOURCE_DIR}/cmake/stamp-page.cmake ${CMAKE_BINARY_DIR}/page-date
        VERBATIM)
      list(APPEND translated_pages ${translated_page})
      set(folder ${lang})
      if(NOT lang MATCHES "^(pt_BR|zh_)")
        string(REGEX REPLACE "^([a-z]+)_[A-Za-z]+((@.*)?)$" "\\1\\2" folder "${lang}")
      endif()
      if(NOT folder STREQUAL lang)
        if(folder IN_LIST taken_folders)
          message(STATUS "Languages: the manual page in ${lang} is made but not installed: it would go under man/${folder}, \
which another page of doc/po4a.cfg takes, and lintian accepts no country in a page's folder but pt_BR and zh_*")
          continue()
        endif()
        list(APPEND taken_folders ${folder})
      endif()
      list(APPEND made_page_languages ${lang})
      list(APPEND page_folders ${lang}:${folder})
      install(FILES ${translated_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder}/man1)
    endforeach()
    add_custom_target(translated-pages ALL DEPENDS ${translated_pages})
  endif()
endif()

# `cmake --build build --target template` makes the template of the
# program's messages from the source, in the build tree: the one xgettext
# command, which the tests run too. `pot` copies it over
# po/farthest-pair.pot unless only its date changed, and `update-po` then
# merges it into each catalogue and brings doc/po up to date with the English
# page. Both tools keep long lines whole, so that an update changes only what
# changed. The templates name the package but no version, so that a new
# version changes none of them.
if(XGETTEXT)
  set(template ${CMAKE_BINARY_DIR}/farthest-pair.pot)
  add_custom_target(template
    COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=Fordit --keyword=Kulcs:1c,2 --keyword=Uzen:2 --keyword=Jelez:2
      --add-comments=TRANSLATORS: --no-location --package-name=farthest-pair
      --copyright-holder=${contact_name}
      --msgid-bugs-address=${contact_address} -o ${template} src/main.cpp
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
  add_custom_target(pot
    COMMAND ${CMAKE_COMMAND} -DNEW=${template} -DOLD=po/farthest-pair.pot -P cmake/refresh-template.cmake
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
  add_dependencies(pot template)
  if(MSGMERGE AND PO4A)
    set(merges)
    foreach(lang IN LISTS languages)
      list(APPEND merges COMMAND ${MSGMERGE} --quiet --no-wrap --update --backup=none po/${lang}.po
        po/farthest-pair.pot)
    endforeach()
    add_custom_target(update-po ${merges}
      COMMAND ${CMAKE_COMMAND} -E chdir doc ${CMAKE_COMMAND} -E env TMPDIR=${po4a_tmpdir} ${PO4A} --no-translations --wrap-po newlines --msgmerge-opt --no-wrap
        --package-name farthest-pair --copyright-holder ${contact_name} --msgid-bugs-address ${contact_address}
        --destdir . po4a.cfg
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
    add_dependencies(update-po pot)
  endif()
endif()

include(${CMAKE_SOURCE_DIR}/cmake/waiting.cmake)

fact(languages ${languages})
fact(catalogues ${catalogue_languages})
fact(page_languages ${page_languages})
fact(page_threshold ${page_threshold})
fact(po4a ${page_tool})
fact(pages ${made_page_languages})
fact(page_folders ${page_folders})
fact(page_date ${page_date})
fact(page_dates ${PAGE_DATES})
