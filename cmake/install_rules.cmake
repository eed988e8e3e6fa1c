# What `cmake --install` puts in place: the program, its manual page and the README.
# Libraries and test programs stay in the build tree.
include(GNUInstallDirs)

install(TARGETS tavrimel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/tavrimel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
