# Cross build for 64-bit RISC-V Linux (Debian riscv64) with Debian's g++-riscv64-linux-gnu.
# long double is IEEE quad: the software arithmetic.
set(TAVRIMEL_CROSS_TRIPLET riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TAVRIMEL_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
