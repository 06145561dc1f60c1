# The Debian package. Every part of the system installs itself where
# GNUInstallDirs puts things (the install() rules sit beside each target:
# the workbench with its desktop entry and icon, the controller library and
# its header, the simulator, the firmware image maker, the command-line tool,
# the agent with its systemd unit, and whatever else a folder adds); `cpack -G DEB` packs everything installed
# into one package, whose dependencies dpkg-shlibdeps computes from the
# binaries.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tqd2810-workbench)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tqd2810-workbench/docs
        FILES_MATCHING PATTERN "*.md")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tqd2810-workbench)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TQD2810 Workbench")
set(CPACK_PACKAGE_CONTACT "TQD2810 Workbench maintainers <maintainers@tqd2810.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Workbench, command-line tool, MQTT agent and simulator for TQD2810 motion controllers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop workbench for TQD2810 three-axis motion controllers: live state, manual motion, outputs, "
    "parameters, motion programs (table editor, compiler, dry run, download and run) and firmware updates. "
    "With the controller library libtqd2810, the command-line tool tqd2810, the agent tqd2810-agent that "
    "publishes controllers' state to an MQTT broker (its systemd unit installed, not enabled), the "
    "controller simulator tqd2810-sim and the firmware image maker tqd2810-mkfirmware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package carries the programs without their debugging sections.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own library: a shlibs entry for programs built against it,
# and ldconfig run when the package comes and goes. dpkg-shlibdeps finds it
# through the programs' run path, so it adds no dependency for it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
