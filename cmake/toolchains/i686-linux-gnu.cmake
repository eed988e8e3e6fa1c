# Cross build for 32-bit x86 Linux (Debian i386) with Debian's g++-i686-linux-gnu.
set(TAVRIMEL_CROSS_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TAVRIMEL_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# float and double steps in SSE2 registers, each rounded to its own type, as on x86-64: left to
# the x87 unit they would be carried in its wider registers and rounded twice. long double stays
# the x87 extended format.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# Every executable, the tests as well as the program, is linked statically: qemu-i386 can hang
# when a dynamically linked program forks, and the end-to-end tests fork to start the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
