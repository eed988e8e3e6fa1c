# cmake -DBUILD_DIR=build/release -DPREFIX=/usr/local -P cmake/scripts/uninstall.cmake, DESTDIR in
# the environment as for the install: removes what `cmake --install BUILD_DIR --prefix PREFIX`
# puts in place. The list comes from installing into a scratch directory first, so it is right
# for this PREFIX and DESTDIR whatever install ran last, and files the install does not make are
# never touched. Directories are left in place, except the project's own (share/doc/tavrimel)
# once empty.
foreach(variable BUILD_DIR PREFIX)
  if(NOT ${variable})
    message(FATAL_ERROR "uninstall.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT IS_ABSOLUTE "${PREFIX}")
  message(FATAL_ERROR "uninstall: PREFIX must be an absolute path, not ${PREFIX}")
endif()
get_filename_component(scratch ${BUILD_DIR}/uninstall-list ABSOLUTE)
file(REMOVE_RECURSE ${scratch})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "uninstall: could not list the installed files (cmake --install failed)")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${scratch} ${scratch}/*)
# Nothing of this run stays in the build tree (of root's, under sudo): nor the install's list.
file(REMOVE_RECURSE ${scratch} ${BUILD_DIR}/install_manifest.txt)

set(root "$ENV{DESTDIR}")
set(removed 0)
foreach(path IN LISTS installed)
  set(file "${root}/${path}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed: ${file}")
    math(EXPR removed "${removed} + 1")
    get_filename_component(directory "${file}" DIRECTORY)
    get_filename_component(directory_name "${directory}" NAME)
    file(GLOB left "${directory}/*")
    if(directory_name STREQUAL "tavrimel" AND NOT left)
      file(REMOVE_RECURSE "${directory}")
    endif()
  endif()
endforeach()
list(LENGTH installed total)
message(STATUS "Uninstalled ${removed} of the ${total} files below ${root}${PREFIX}")
