# Run by CPack on the staged tree before the DEB generator packs it: the program stripped of its
# symbols and of the compiler's .comment and .note sections, as dh_strip leaves a Debian binary.
file(GLOB_RECURSE tavrimel_programs LIST_DIRECTORIES false
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
if(NOT tavrimel_programs)
  message(FATAL_ERROR "no program staged below ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(program IN LISTS tavrimel_programs)
  execute_process(
    COMMAND ${CPACK_TAVRIMEL_STRIP} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_TAVRIMEL_STRIP} failed on ${program}")
  endif()
endforeach()
