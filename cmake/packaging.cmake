# Installation and the Debian package. The version is the one on the
# project() line of the top CMakeLists.txt, like the banner's.
include(GNUInstallDirs)

install(TARGETS kesto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(kesto_manual_pages ${PROJECT_SOURCE_DIR}/docs/kesto.1)
if(TARGET kesto-preview)
  install(TARGETS kesto-preview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  list(APPEND kesto_manual_pages ${PROJECT_SOURCE_DIR}/docs/kesto-preview.1)
endif()

# Manual pages go in compressed, as man(1) and Debian expect; -n keeps the
# time stamp out, so the same page always gives the same bytes.
find_program(KESTO_GZIP gzip)
if(KESTO_GZIP AND NOT WIN32)
  set(kesto_compressed_pages)
  foreach(page IN LISTS kesto_manual_pages)
    get_filename_component(page_name ${page} NAME)
    set(compressed ${PROJECT_BINARY_DIR}/man/${page_name}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${KESTO_GZIP} -9 -n -c ${page} > ${compressed}
      DEPENDS ${page}
      COMMENT "Compressing manual page ${page_name}"
      VERBATIM)
    list(APPEND kesto_compressed_pages ${compressed})
  endforeach()
  add_custom_target(kesto_manual_pages ALL DEPENDS ${kesto_compressed_pages})
  install(FILES ${kesto_compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${kesto_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The .invalid domain can never deliver mail (RFC 2606), so a package built
# without -DKESTO_PACKAGE_MAINTAINER="Name <mail>" names nobody real.
set(KESTO_PACKAGE_MAINTAINER "kesto packager <packager@kesto.invalid>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# The copyright file and the changelog, in the places and formats Debian
# wants: /usr/share/doc/kesto/copyright in the machine-readable format, and,
# as kesto is its own Debian package (a native one), changelog.gz in Debian's
# changelog format. The holder and the terms come from LICENSE, so the two
# files cannot disagree.
if(NOT WIN32)
  set(kesto_license_file ${PROJECT_SOURCE_DIR}/LICENSE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kesto_license_file})
  file(READ ${kesto_license_file} kesto_license)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" kesto_copyright_line "${kesto_license}")
  set(kesto_copyright_holders ${CMAKE_MATCH_1})
  string(FIND "${kesto_license}" "Permission is hereby granted" kesto_terms_start)
  if(NOT kesto_copyright_holders OR kesto_terms_start EQUAL -1)
    message(FATAL_ERROR "LICENSE lacks the copyright line or the MIT terms")
  endif()
  # Continuation lines of a field start with a blank; an empty line is " .".
  string(SUBSTRING "${kesto_license}" ${kesto_terms_start} -1 kesto_license_terms)
  string(STRIP "${kesto_license_terms}" kesto_license_terms)
  string(REPLACE "\n\n" "\n.\n" kesto_license_terms "${kesto_license_terms}")
  string(REPLACE "\n" "\n " kesto_license_terms " ${kesto_license_terms}")
  set(kesto_package_doc ${PROJECT_BINARY_DIR}/package-doc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${kesto_package_doc}/copyright @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${kesto_package_doc}/changelog @ONLY)

  if(KESTO_GZIP)
    add_custom_command(OUTPUT ${kesto_package_doc}/changelog.gz
      COMMAND ${KESTO_GZIP} -9 -n -c ${kesto_package_doc}/changelog > ${kesto_package_doc}/changelog.gz
      DEPENDS ${kesto_package_doc}/changelog
      COMMENT "Compressing the Debian changelog"
      VERBATIM)
    add_custom_target(kesto_package_changelog ALL DEPENDS ${kesto_package_doc}/changelog.gz)
    set(kesto_changelog ${kesto_package_doc}/changelog.gz)
  else()
    set(kesto_changelog ${kesto_package_doc}/changelog)
  endif()
  install(FILES ${kesto_package_doc}/copyright ${kesto_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  # The Windows archive has no doc directory: the licence sits at its top,
  # named so that Notepad opens it.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

set(CPACK_PACKAGE_NAME kesto)
set(CPACK_PACKAGE_VENDOR "Kesto")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KESTO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION [=[
kesto prints plain-text files and Forth screen (block) files as compact
listings on a page printer that understands PCL 5: landscape, 17
characters per inch, two pages side by side on every sheet with a divider
line, and a footer stamp with the file name, date, time and page number.
.
Options add duplex printing, a choice of paper bin, several files on the
leaves of one duplex run, an IBM mode with 66 lines a page, and shaded
index divider tabs that step along the sheet from one file to the next.
The job goes to the CUPS spooler (lp) or to a file or device.]=])
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_STRIP_FILES ON)
# A Debian control file has no licence field (the copyright file above says
# it); the graphical installers show this file, RPM wants the name.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)

if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTO_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS cups-client)
  # dpkg-shlibdeps reads the libraries kesto links against; without it the
  # C and C++ runtime are named by hand.
  find_program(KESTO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(KESTO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
  endif()
else()
  set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
