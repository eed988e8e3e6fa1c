# `cpack -G DEB` (or `make package`) builds a Debian package from the install rules. The settings
# that would be wrong for another generator (the /usr prefix, Debian's way of stripping) are
# made in cmake/cpack_generator.cmake, which CPack reads for the DEB generator's run alone.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrimel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TAVRIMEL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "closest stock E96 and E24 resistor values")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Interactive console tool that finds the closest stock resistor values.\n\
Type the resistance a circuit calls for, such as 4.8k, 220 or 2.2M, and\n\
tavrimel answers with the closest values of the E96 (1%) and E24 (5%)\n\
series, either as an exact match or as the neighbours below and above\n\
with their deviations in percent. Output is the same, byte for byte, on\n\
every machine.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVRIMEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tavrimel_<version>_<arch>.deb
# The libc version the program needs, as dpkg-shlibdeps reads it from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# control and md5sums 0644 whatever the umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Read by cmake/cpack_generator.cmake and cmake/scripts/debian_staging.cmake at packaging time.
set(CPACK_TAVRIMEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TAVRIMEL_STRIP ${CMAKE_STRIP})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generator.cmake)

include(CPack)
