# Cross build for 32-bit ARM Linux with the hardware floating-point ABI (Debian armhf) with
# Debian's g++-arm-linux-gnueabihf. long double is plain double and there is no unsigned
# __int128: the software arithmetic on the portable 128-bit integer.
set(TAVRIMEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TAVRIMEL_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
