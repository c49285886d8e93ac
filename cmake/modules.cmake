# SPDX-License-Identifier: MIT
# kesto's loadable modules: shared objects that an option loads at run time
# (platform/modules_posix.cc), so that a library only that option uses is
# never needed by a listing without it. In the build tree a module lies
# beside the program; installed, in lib/kesto under the prefix.
#
#   kesto_add_module(NAME COMPONENT SOURCES...)
# builds kesto-NAME.so and installs it with the install component COMPONENT
# (its Debian package).
function(kesto_add_module name component)
  set(target kesto-${name})
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  # A module is loaded by kesto and by the tests: build it with either.
  add_dependencies(kesto ${target})
  install(TARGETS ${target} LIBRARY DESTINATION lib/kesto COMPONENT ${component})
endfunction()
