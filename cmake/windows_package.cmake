# What a Windows build installs and packs (`cpack -G ZIP`, or `make PRESET=windows package`): the
# program, the README's users' part, the licence and the manual page as plain text, side by side in one folder,
# for a system without man.
find_program(TAVRIMEL_MANDOC mandoc)
find_program(TAVRIMEL_GROFF groff)
find_program(TAVRIMEL_COL col REQUIRED)
if(TAVRIMEL_MANDOC)
  set(tavrimel_render_manual ${TAVRIMEL_MANDOC} -T utf8)
elseif(TAVRIMEL_GROFF)
  set(tavrimel_render_manual ${TAVRIMEL_GROFF} -man -T utf8 -P -c)
else()
  message(FATAL_ERROR "mandoc or groff is needed to render the manual page as text")
endif()
list(JOIN tavrimel_render_manual " " tavrimel_render_manual)

# col -b takes out the overstriking that the renderers use for bold and underline.
set(TAVRIMEL_MANUAL_TEXT ${PROJECT_BINARY_DIR}/tavrimel.txt)
add_custom_command(OUTPUT ${TAVRIMEL_MANUAL_TEXT}
  COMMAND sh -c "${tavrimel_render_manual} \"$0\" | ${TAVRIMEL_COL} -bx > \"$1\""
          ${TAVRIMEL_MANUAL} ${TAVRIMEL_MANUAL_TEXT}
  DEPENDS ${TAVRIMEL_MANUAL}
  COMMENT "Rendering the manual page as plain text"
  VERBATIM)
add_custom_target(manual_text ALL DEPENDS ${TAVRIMEL_MANUAL_TEXT})

install(TARGETS tavrimel RUNTIME DESTINATION .)
install(FILES ${TAVRIMEL_USER_README} ${PROJECT_SOURCE_DIR}/LICENSE ${TAVRIMEL_MANUAL_TEXT}
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrimel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x86_64)  # tavrimel-<version>-windows-x86_64.zip
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "closest stock E96 and E24 resistor values")
set(CPACK_STRIP_FILES ON)

include(CPack)
