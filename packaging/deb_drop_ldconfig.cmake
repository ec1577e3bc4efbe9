# Run by cpack after it made the .deb (CPACK_POST_BUILD_SCRIPTS). CPack gives a package
# postinst and postrm scripts that call ldconfig as soon as it holds an ELF object one folder
# below /usr/lib (here the frei0r plug-ins in /usr/lib/frei0r-1 and vfxhost). None of them is
# a library the dynamic linker looks up, so the package needs neither the calls nor an
# ldconfig trigger (lintian flags both): this rebuilds each .deb without the two scripts, all
# files owned by root as before. Without maintainer scripts `apt remove` leaves nothing behind.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${deb}
                  RESULT_VARIABLE status OUTPUT_QUIET)
  file(REMOVE_RECURSE ${tree})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not rebuild ${deb}")
  endif()
endforeach()
