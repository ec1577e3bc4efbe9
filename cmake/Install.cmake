# What `cmake --install` and the .deb put under the prefix (native builds):
#   lib/frei0r-1/morvak_cuboids.so, morvak_marbles.so   found by MLT (melt, Kdenlive) and GStreamer
#   share/kdenlive/transitions/frei0r_morvak_*.xml       Kdenlive's list of compositions
#   lib/morvak-effects/vfxhost and plugins/morvak20.so, morvak18.so, with bin/vfxhost linking
#   to it: vfxhost finds the plug-ins in the plugins/ folder beside its real file.
include(GNUInstallDirs)

install(TARGETS ${FREI0R_PLUGINS} LIBRARY DESTINATION lib/frei0r-1)
install(DIRECTORY ${KDENLIVE_XML_DIR}/ DESTINATION share/kdenlive/transitions
        FILES_MATCHING PATTERN "*.xml")
if(TARGET vfxhost)
  install(TARGETS vfxhost RUNTIME DESTINATION lib/morvak-effects)
  install(TARGETS morvak20 morvak18 LIBRARY DESTINATION lib/morvak-effects/plugins)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ../lib/morvak-effects/vfxhost ${CMAKE_BINARY_DIR}/install-links/vfxhost SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/install-links/vfxhost DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# cpack -G DEB: one package that installs all of the above system-wide under /usr.
set(CPACK_PACKAGE_NAME morvak-effects)
set(CPACK_PACKAGE_VERSION 2.0.0)
set(CPACK_PACKAGE_VENDOR Morvak)
set(CPACK_PACKAGE_CONTACT "Morvak effects developers <effects@morvak.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Cuboids and Marbles transitions for Kdenlive, melt and GStreamer (frei0r), and vfxhost")
set(CPACK_PACKAGE_INSTALL_DIRECTORY morvak-effects)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kdenlive, melt, gstreamer1.0-plugins-bad")
include(CPack)
