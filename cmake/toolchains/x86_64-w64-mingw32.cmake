# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for
# std::thread). Programs and tests are linked statically, so that no MinGW DLL has to be found
# next to them, and run here under wine in a prefix of the build tree's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(TAVRIMEL_WINE wine REQUIRED)
find_program(TAVRIMEL_WINEBOOT wineboot REQUIRED)
find_program(TAVRIMEL_ENV env REQUIRED)

# A prefix of the build's own (about 10 s to create, once), unless WINEPREFIX names one when the
# build is configured. WINEDEBUG=-all keeps wine's diagnostics out of the programs' output.
if(DEFINED ENV{WINEPREFIX} AND NOT "$ENV{WINEPREFIX}" STREQUAL "")
  set(TAVRIMEL_WINEPREFIX "$ENV{WINEPREFIX}" CACHE PATH "wine prefix the tests run in")
else()
  set(TAVRIMEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "wine prefix the tests run in")
endif()
get_property(tavrimel_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT tavrimel_in_try_compile AND NOT EXISTS ${TAVRIMEL_WINEPREFIX}/system.reg)
  message(STATUS "Creating the wine prefix ${TAVRIMEL_WINEPREFIX}")
  execute_process(
    COMMAND ${TAVRIMEL_ENV} WINEDEBUG=-all WINEPREFIX=${TAVRIMEL_WINEPREFIX} ${TAVRIMEL_WINEBOOT} -i
    RESULT_VARIABLE tavrimel_wineboot_result OUTPUT_QUIET ERROR_QUIET)
  if(NOT tavrimel_wineboot_result EQUAL 0)
    message(FATAL_ERROR "wineboot could not create ${TAVRIMEL_WINEPREFIX}")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRIMEL_ENV} WINEDEBUG=-all
    WINEPREFIX=${TAVRIMEL_WINEPREFIX} ${TAVRIMEL_WINE})
