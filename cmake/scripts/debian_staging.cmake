# Run by CPack on the staged tree before the DEB generator packs it, to leave it as Debian's
# tools would: the program stripped of its symbols and of the compiler's .comment and .note
# sections (as dh_strip does), and every directory 0755 whatever the umask of the build (the
# directories install() creates take the umask's bits off; the files have their modes set).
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

file(GLOB_RECURSE tavrimel_staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(path IN LISTS tavrimel_staged)
  if(IS_DIRECTORY ${path} AND NOT IS_SYMLINK ${path})
    file(CHMOD ${path} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
