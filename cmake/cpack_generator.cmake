# CPack reads this file once for each generator it runs, CPACK_GENERATOR naming that one.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # CPack's own stripping leaves the .comment section; cmake/scripts/debian_staging.cmake strips as
  # Debian's dh_strip does, and makes the directories 0755.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_TAVRIMEL_SOURCE_DIR}/cmake/scripts/debian_staging.cmake)
  # Without dpkg-shlibdeps CPack still makes a package, one that names no dependency at all.
  find_program(TAVRIMEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT TAVRIMEL_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing (Debian's dpkg-dev brings it): without it "
                        "the package would not depend on the C library")
  endif()
endif()
