# Cross build for 64-bit ARM Linux (Debian arm64) with Debian's g++-aarch64-linux-gnu. long double
# is IEEE quad: the software arithmetic.
set(TAVRIMEL_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TAVRIMEL_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
