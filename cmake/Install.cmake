# What `cmake --install` and the .deb put under the prefix (native builds):
#   lib/frei0r-1/morvak_cuboids.so, morvak_marbles.so   found by MLT (melt, Kdenlive) and GStreamer
#   share/kdenlive/transitions/frei0r_morvak_*.xml       Kdenlive's list of compositions
#   lib/morvak-effects/vfxhost and plugins/morvak20.so, morvak18.so, with bin/vfxhost linking
#   to it: vfxhost finds the plug-ins in the plugins/ folder beside its real file.
#   share/man/man1/vfxhost.1.gz                          made from vfxhost --help
#   share/doc/morvak-effects/copyright, changelog.gz     and lintian's overrides, for the .deb
#   OFX/Plugins/Morvak.ofx.bundle                         OpenFX hosts (Resolve, Natron, ...)
include(GNUInstallDirs)

set(PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PACKAGE_VERSION 2.0.0)
find_program(GZIP gzip REQUIRED)
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "${GZIP} -9n -c '${PACKAGING_DIR}/changelog' > '${changelog_gz}'"
  DEPENDS ${PACKAGING_DIR}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${PACKAGING_DIR}/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvak-effects)
install(FILES ${PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME morvak-effects)

install(TARGETS ${FREI0R_PLUGINS} LIBRARY DESTINATION lib/frei0r-1)
install(DIRECTORY ${KDENLIVE_XML_DIR}/ DESTINATION share/kdenlive/transitions
        FILES_MATCHING PATTERN "*.xml")
if(TARGET vfxhost)
  install(TARGETS vfxhost RUNTIME DESTINATION lib/morvak-effects)
  install(TARGETS morvak20 morvak18 LIBRARY DESTINATION lib/morvak-effects/plugins)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ../lib/morvak-effects/vfxhost ${CMAKE_BINARY_DIR}/install-links/vfxhost SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/install-links/vfxhost DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(man_page ${CMAKE_BINARY_DIR}/packaging/vfxhost.1)
  add_custom_command(
    OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vfxhost> -DVERSION=${PACKAGE_VERSION}
            -DOUTPUT=${man_page} -P ${PACKAGING_DIR}/man_page.cmake
    COMMAND sh -c "${GZIP} -9n -c '${man_page}' > '${man_page}.gz'"
    DEPENDS vfxhost ${PACKAGING_DIR}/man_page.cmake
    VERBATIM)
  add_custom_target(vfxhost_man_page ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# cpack -G DEB: one package that installs all of the above system-wide under /usr.
set(CPACK_PACKAGE_NAME morvak-effects)
set(CPACK_PACKAGE_VERSION ${PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR Morvak)
set(CPACK_PACKAGE_CONTACT "Morvak effects developers <effects@morvak.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cuboids and Marbles video transitions for Kdenlive, melt and GStreamer")
set(CPACK_PACKAGE_DESCRIPTION [=[Two transitions between video clips as frei0r plug-ins: Cuboids turns a
grid of boxes over, with the first picture on their fronts and the second on
their backs; Marbles lets the picture fly away as shaded marbles while the
other fades in behind them.
.
Kdenlive lists them as compositions, with the options of their original
dialogs and their presets; melt and GStreamer load them as frei0r mixers.
The package also holds vfxhost, which renders either transition from the
command line to pictures, GIFs and videos.]=])
# Stripped binaries; no maintainer scripts (the plug-ins are not in the linker's path).
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${PACKAGING_DIR}/deb_drop_ldconfig.cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY morvak-effects)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kdenlive, melt, gstreamer1.0-plugins-bad")
include(CPack)

# The OpenFX bundle, where OpenFX hosts look: <prefix>/OFX/Plugins (/usr/OFX/Plugins from the
# .deb).
if(TARGET morvak_ofx)
  install(TARGETS morvak_ofx LIBRARY DESTINATION OFX/Plugins/Morvak.ofx.bundle/Contents/Linux-x86-64)
endif()
