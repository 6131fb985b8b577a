# The Debian package: bash scripts/package.sh builds
# build/talvenor_<version>_amd64.deb from the install rules.
include(GNUInstallDirs)

set(TALVENOR_MAINTAINER "Talvenor <paket@talvenor.de>" CACHE STRING "The Debian package's maintainer")

# Debian wants the changelog and the manual page compressed at the highest
# level and without a time stamp.
foreach(doc IN ITEMS "debian/changelog;changelog.gz" "talvenor.1;talvenor.1.gz")
  list(GET doc 0 source)
  list(GET doc 1 target)
  execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/${source}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/${target})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/talvenor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvenor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TALVENOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "silage maize yield and harvest date estimator")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Talvenor estimates the fresh-mass, dry-mass, grain and corn-cob-mix"
    "yields of a silage maize field from plants weighed one by one, and the"
    "dry-matter share and harvest date from a dried sample. The interface is"
    "German. Results can be saved as CSV files for a spreadsheet.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries dpkg-shlibdeps finds: Qt's German texts for the
# dialogs and context menus, and the font the window is measured in
# (Liberation Sans, metric-compatible with Arial). Without it a bare system
# draws the labels in the wider DejaVu Sans, which cuts them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
