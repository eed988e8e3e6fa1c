# Cross build for big-endian IBM Z (s390x) Linux with Debian's g++-s390x-linux-gnu: the check
# that the output does not hang on the byte order. long double is IEEE quad: the software
# arithmetic.
set(TAVRIMEL_CROSS_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TAVRIMEL_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

find_program(TAVRIMEL_ENV env REQUIRED)
find_program(TAVRIMEL_LOCALEDEF localedef REQUIRED)

# The tests measure characters in C.UTF-8. The host's compiled locales are little-endian, which
# the target's C library does not read, so a big-endian C.UTF-8 is compiled into the build tree
# (once, not for every try_compile) and the emulator runs with LOCPATH pointing at it.
set(TAVRIMEL_S390X_LOCALES ${CMAKE_BINARY_DIR}/locale)
get_property(tavrimel_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT tavrimel_in_try_compile AND NOT EXISTS ${TAVRIMEL_S390X_LOCALES}/C.UTF-8/LC_CTYPE)
  file(MAKE_DIRECTORY ${TAVRIMEL_S390X_LOCALES})
  execute_process(
    COMMAND ${TAVRIMEL_LOCALEDEF} --big-endian -i C -f UTF-8 ${TAVRIMEL_S390X_LOCALES}/C.UTF-8
    RESULT_VARIABLE tavrimel_localedef_result)
  if(NOT tavrimel_localedef_result EQUAL 0)
    message(FATAL_ERROR "localedef could not compile a big-endian C.UTF-8")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRIMEL_ENV} LOCPATH=${TAVRIMEL_S390X_LOCALES}
    ${CMAKE_CROSSCOMPILING_EMULATOR})
