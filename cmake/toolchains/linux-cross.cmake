# What every cross build for a Debian architecture shares, included by its toolchain file
# (cmake/<triplet>.cmake) once that file has set
#   TAVRIMEL_CROSS_TRIPLET    the GNU triplet of Debian's cross compiler, e.g. arm-linux-gnueabihf
#   CMAKE_SYSTEM_PROCESSOR    the target's processor name
#   TAVRIMEL_CROSS_QEMU       the qemu-user program that runs the target's binaries, e.g. qemu-arm
# Programs run here under that emulator, which finds the target's C and C++ libraries below
# /usr/<triplet>; CMAKE_CROSSCOMPILING_EMULATOR runs the tests, and the end-to-end tests start the
# program with it too.
foreach(tavrimel_required TAVRIMEL_CROSS_TRIPLET CMAKE_SYSTEM_PROCESSOR TAVRIMEL_CROSS_QEMU)
  if(NOT ${tavrimel_required})
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} needs ${tavrimel_required} set first")
  endif()
endforeach()

set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TAVRIMEL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TAVRIMEL_CROSS_TRIPLET}-g++)

set(TAVRIMEL_CROSS_SYSROOT /usr/${TAVRIMEL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${TAVRIMEL_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TAVRIMEL_CROSS_QEMU_PROGRAM ${TAVRIMEL_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRIMEL_CROSS_QEMU_PROGRAM} -L ${TAVRIMEL_CROSS_SYSROOT})
