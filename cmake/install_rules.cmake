# What `cmake --install` puts in place: the program, its manual page (gzip -9n, which man reads
# as it is), the README's users' part (gzip -9n), and beside it the changelog and the licence in Debian's copyright
# format, as a Debian package lays them out. Libraries and test programs stay in the build tree.
include(GNUInstallDirs)

# Whatever the umask of the one who installs: directories 0755, files 0644, the program 0755.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS tavrimel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TAVRIMEL_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TAVRIMEL_USER_README_GZ} ${TAVRIMEL_CHANGELOG_GZ} ${TAVRIMEL_COPYRIGHT}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
