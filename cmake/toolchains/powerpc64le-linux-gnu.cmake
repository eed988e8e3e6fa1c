# Cross build for little-endian 64-bit POWER Linux (Debian ppc64el) with Debian's
# g++-powerpc64le-linux-gnu. long double is the IBM double-double format: the software arithmetic.
set(TAVRIMEL_CROSS_TRIPLET powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TAVRIMEL_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
