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

set(KESTO_PACKAGE_MAINTAINER "Kesto maintainers <kesto@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME kesto)
set(CPACK_PACKAGE_VENDOR "Kesto")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KESTO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-up listings of text and Forth screen files for PCL 5 printers")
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
