# Install rules and the Debian packages. `cmake --install` puts the programs
# into bin, the man pages into man1, the README and the packages' copyright
# and changelog into doc; the window build's program, launcher, icon and
# man page only where GTK 3 was found.

set(TALIX_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# Man pages and the changelog go compressed, without a time stamp, as Debian
# wants them.
function(talix_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

set(TALIX_MAN_PAGES talix)
if(TARGET talix-window)
  list(APPEND TALIX_MAN_PAGES talix-window)
endif()
# The pages and the changelog carry the project's version.
set(TALIX_GZIPPED)
foreach(page IN LISTS TALIX_MAN_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  talix_gzip(${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  list(APPEND TALIX_GZIPPED ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
endforeach()
configure_file(${TALIX_PACKAGING_DIR}/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
talix_gzip(${PROJECT_BINARY_DIR}/doc/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man ${PROJECT_BINARY_DIR}/doc)
add_custom_target(talix_install_data ALL DEPENDS ${TALIX_GZIPPED} ${PROJECT_BINARY_DIR}/doc/changelog.gz)

# Two components, one package each: `terminal` is talix, its man page and
# the docs; `window` is talix-window, its man page, desktop entry and icon,
# and the copyright and changelog that every package carries. The window
# program needs no file of talix, so neither package needs the other.
if(TARGET talix)
  install(TARGETS talix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
endif()
install(FILES ${PROJECT_BINARY_DIR}/man/talix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT terminal)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${TALIX_PACKAGING_DIR}/copyright
              ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT terminal)
set(CPACK_COMPONENTS_ALL terminal)
if(TARGET talix-window)
  install(TARGETS talix-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  install(FILES ${PROJECT_BINARY_DIR}/man/talix-window.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT window)
  install(FILES ${TALIX_PACKAGING_DIR}/talix-window.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT window)
  install(FILES ${TALIX_PACKAGING_DIR}/talix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT window)
  install(FILES ${TALIX_PACKAGING_DIR}/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talix-window COMPONENT window)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()

# The Debian packages, built from the same rules: cpack --config CPackConfig.cmake
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME talix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The TALIX project <talix@example.org>")
set(TALIX_PACKAGE_ABOUT
"TALIX prints the complete truth table of an expression over the variables a
to z, in pages that fit an 80 x 25 text screen, or answers whether an
expression ending in ? holds for every assignment. A listing copies the work
to a file or to the printer.")
set(CPACK_DEBIAN_TERMINAL_PACKAGE_NAME talix)
set(CPACK_DEBIAN_TERMINAL_DESCRIPTION
"truth tables and assertion checks of propositional logic
${TALIX_PACKAGE_ABOUT}
.
This package holds talix, which runs in a terminal and needs no graphical
desktop; from a script, talix -e answers in its exit status and prints
tables as text, CSV, Markdown or LaTeX.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME talix-window)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
"truth tables and assertion checks of propositional logic, in a window
${TALIX_PACKAGE_ABOUT}
.
This package holds talix-window, the same program in a GTK window of its
own that shows the 80 x 25 text screen, with its desktop entry and icon.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Each package's dependencies come from its own programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
