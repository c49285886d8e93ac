# SPDX-License-Identifier: MIT
# Installation and the Debian package. The version is the one on the
# project() line of the top CMakeLists.txt, like the banner's.
include(GNUInstallDirs)

# The packages: kesto, which needs the C and C++ runtime alone;
# kesto-preview, which draws with cairo; kesto-highlight, the module that -e
# loads, with its syntax-highlighting library; and kesto-glyphs, the module
# that draws -u's soft-font glyphs with FreeType and fontconfig (modules are
# installed by kesto_add_module). The install components carry their names.
# Each program goes with its manual page.
install(TARGETS kesto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kesto)
set(kesto_packages kesto)
set(kesto_programs kesto)
if(TARGET kesto-preview)
  install(TARGETS kesto-preview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT preview)
  list(APPEND kesto_packages kesto-preview)
  list(APPEND kesto_programs kesto-preview)
endif()
if(TARGET kesto-highlight)
  list(APPEND kesto_packages kesto-highlight)
endif()
if(TARGET kesto-glyphs)
  list(APPEND kesto_packages kesto-glyphs)
endif()
function(kesto_component_of package out)
  if(package STREQUAL "kesto-preview")
    set(${out} preview PARENT_SCOPE)
  elseif(package STREQUAL "kesto-highlight")
    set(${out} highlight PARENT_SCOPE)
  elseif(package STREQUAL "kesto-glyphs")
    set(${out} glyphs PARENT_SCOPE)
  else()
    set(${out} kesto PARENT_SCOPE)
  endif()
endfunction()

# Manual pages go in compressed, as man(1) and Debian expect; -n keeps the
# time stamp out, so the same page always gives the same bytes.
find_program(KESTO_GZIP gzip)
set(kesto_compressed_pages)
foreach(package IN LISTS kesto_programs)
  kesto_component_of(${package} component)
  set(page ${PROJECT_SOURCE_DIR}/docs/${package}.1)
  # A module has no program and no manual page of its own.
  if(NOT EXISTS ${page})
    continue()
  endif()
  if(KESTO_GZIP AND NOT WIN32)
    set(compressed ${PROJECT_BINARY_DIR}/man/${package}.1.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${KESTO_GZIP} -9 -n -c ${page} > ${compressed}
      DEPENDS ${page}
      COMMENT "Compressing manual page ${package}.1"
      VERBATIM)
    list(APPEND kesto_compressed_pages ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  endif()
endforeach()
if(kesto_compressed_pages)
  add_custom_target(kesto_manual_pages ALL DEPENDS ${kesto_compressed_pages})
endif()

# The .invalid domain can never deliver mail (RFC 2606), so a package built
# without -DKESTO_PACKAGE_MAINTAINER="Name <mail>" names nobody real.
set(KESTO_PACKAGE_MAINTAINER "kesto packager <packager@kesto.invalid>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# The copyright file and the changelog of each package, in the places and
# formats Debian wants: /usr/share/doc/PACKAGE/copyright in the
# machine-readable format, and, as both are their own Debian packages (native
# ones), changelog.gz in Debian's changelog format. The holder and the terms
# come from LICENSE, so the files cannot disagree.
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
  set(kesto_changelogs)
  foreach(package IN LISTS kesto_packages)
    kesto_component_of(${package} component)
    set(doc ${PROJECT_BINARY_DIR}/package-doc/${package})
    set(kesto_package_name ${package})
    # The module carries a corrected copy of one of its library's syntax
    # definitions, under the library's terms.
    if(package STREQUAL "kesto-highlight")
      file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-highlight.in kesto_more_copyright)
    else()
      set(kesto_more_copyright "")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${doc}/copyright @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${doc}/changelog @ONLY)
    if(KESTO_GZIP)
      add_custom_command(OUTPUT ${doc}/changelog.gz
        COMMAND ${KESTO_GZIP} -9 -n -c ${doc}/changelog > ${doc}/changelog.gz
        DEPENDS ${doc}/changelog
        COMMENT "Compressing the Debian changelog of ${package}"
        VERBATIM)
      list(APPEND kesto_changelogs ${doc}/changelog.gz)
      set(changelog ${doc}/changelog.gz)
    else()
      set(changelog ${doc}/changelog)
    endif()
    install(FILES ${doc}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            COMPONENT ${component})
  endforeach()
  if(kesto_changelogs)
    add_custom_target(kesto_package_changelog ALL DEPENDS ${kesto_changelogs})
  endif()
else()
  # The Windows archive has no doc directory: the licence sits at its top,
  # named so that Notepad opens it.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT kesto)
endif()

set(CPACK_PACKAGE_NAME kesto)
set(CPACK_PACKAGE_VENDOR "Kesto")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KESTO_PACKAGE_MAINTAINER})
set(kesto_summary ${PROJECT_DESCRIPTION})
# Each Debian package says its own summary on the first line of its
# description; CPack's Debian generator puts the project's summary in front
# of that unless the summary is CPack's own default, so it is left at that.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_DESCRIPTION [=[
kesto prints plain-text files and Forth screen (block) files as compact
listings on a page printer that understands PCL 5: landscape, 17
characters per inch, two pages side by side on every sheet with a divider
line, and a footer stamp with the file name, date, time and page number.
.
Options add duplex printing, a choice of paper bin, several files on the
leaves of one duplex run, an IBM mode with 66 lines a page, and shaded
index divider tabs that step along the sheet from one file to the next,
A4 paper, UTF-8 text printed in the printer's own symbol sets, and line
numbers for source code. The job goes to the CUPS spooler (lp), to a file
or device, or to standard output for a pipe.]=])
string(STRIP "${CPACK_PACKAGE_DESCRIPTION}" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_STRIP_FILES ON)
# A Debian control file has no licence field (the copyright file above says
# it); the graphical installers show this file, RPM wants the name.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE MIT)

if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL kesto)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTO_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_KESTO_PACKAGE_NAME kesto)
  set(CPACK_DEBIAN_KESTO_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_KESTO_PACKAGE_RECOMMENDS cups-client)
  set(CPACK_DEBIAN_KESTO_DESCRIPTION "${kesto_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
  if(TARGET kesto-preview)
    list(APPEND CPACK_COMPONENTS_ALL preview)
    # A printer that reads no PCL gets its job as a PDF that kesto-preview
    # draws.
    set(CPACK_DEBIAN_KESTO_PACKAGE_RECOMMENDS "cups-client, kesto-preview")
    set(CPACK_DEBIAN_PREVIEW_PACKAGE_NAME kesto-preview)
    set(CPACK_DEBIAN_PREVIEW_PACKAGE_SECTION graphics)
    set(CPACK_DEBIAN_PREVIEW_PACKAGE_SUGGESTS kesto)
    # The faces it draws with; dpkg-shlibdeps adds the libraries.
    set(CPACK_DEBIAN_PREVIEW_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation")
    set(CPACK_DEBIAN_PREVIEW_DESCRIPTION [=[draws the sheets of kesto's PCL 5 listings as PDF, PNG, SVG and HTML
kesto-preview reads a print job written by kesto and draws every sheet as
a PCL 5 printer would print it: the text of both halves, the divider, the
footer stamps and the shaded index tabs at their places.
.
It writes a PDF with one page per sheet (searchable text in a fixed-pitch
face, duplex leaves kept), PNG pictures for the screen, SVG pictures, or one
HTML page, so a listing can be looked at, shared, or printed on a printer
that does not speak PCL.]=])
  endif()
  if(TARGET kesto-highlight)
    list(APPEND CPACK_COMPONENTS_ALL highlight)
    list(APPEND kesto_suggests kesto-highlight)
    set(CPACK_DEBIAN_HIGHLIGHT_PACKAGE_NAME kesto-highlight)
    set(CPACK_DEBIAN_HIGHLIGHT_PACKAGE_SECTION text)
    # The module is kesto's own, of this version; its library comes from
    # dpkg-shlibdeps.
    set(CPACK_DEBIAN_HIGHLIGHT_PACKAGE_DEPENDS "kesto (= ${PROJECT_VERSION})")
    set(CPACK_DEBIAN_HIGHLIGHT_DESCRIPTION [=[syntax highlighting for kesto's listings, in the printer's bold and italic
With this package, kesto -e prints source code with its structure: keywords,
types and preprocessor lines in the printer's own bold face, comments in its
italic, everything else as before, in the same columns.
.
The languages (several hundred, Forth among them) come from KDE's
syntax-highlighting framework; kesto finds each file's language from its
name or its first line, or -eLANG names it. kesto itself never needs this
package to print without -e.]=])
  endif()
  if(TARGET kesto-glyphs)
    list(APPEND CPACK_COMPONENTS_ALL glyphs)
    list(APPEND kesto_suggests kesto-glyphs)
    set(CPACK_DEBIAN_GLYPHS_PACKAGE_NAME kesto-glyphs)
    set(CPACK_DEBIAN_GLYPHS_PACKAGE_SECTION text)
    # The module is kesto's own: it is loaded by the kesto of its version.
    set(CPACK_DEBIAN_GLYPHS_PACKAGE_DEPENDS "kesto (= ${PROJECT_VERSION}), fonts-dejavu-core")
    set(CPACK_DEBIAN_GLYPHS_PACKAGE_RECOMMENDS "fonts-noto-cjk, fonts-unifont")
    set(CPACK_DEBIAN_GLYPHS_DESCRIPTION [=[glyphs for the characters that kesto's printer lacks
kesto-glyphs lets kesto -u print every character of a UTF-8 text that the
printer's own symbol sets lack: Polish, Czech, Turkish and Vietnamese
letters, Greek, Cyrillic, Hebrew, box drawing, arrows, Chinese and
Japanese. kesto draws each such character once per job with FreeType, from
the best monospaced font that fontconfig finds for it, and sends it to the
printer as a PCL bitmap soft font.
.
Without this package those characters print as a question mark.]=])
  endif()
  if(kesto_suggests)
    string(REPLACE ";" ", " CPACK_DEBIAN_KESTO_PACKAGE_SUGGESTS "${kesto_suggests}")
  endif()
  # dpkg-shlibdeps reads the libraries kesto links against; without it the
  # C and C++ runtime are named by hand.
  find_program(KESTO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(KESTO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
  endif()
  if(TARGET kesto-preview AND NOT KESTO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PREVIEW_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CPACK_DEBIAN_PREVIEW_PACKAGE_DEPENDS}")
  endif()
else()
  set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
