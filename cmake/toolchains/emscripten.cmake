# WebAssembly with Debian's emscripten (emcc), its programs run by Node. Debian's platform file
# does the work; this one adds what the project's builds need of it.
#
# Emscripten's own tools are Node scripts that load Debian's node modules (acorn and others)
# from /usr/share/nodejs, which only Debian's node looks in by itself: the presets set NODE_PATH
# for every step (CMakePresets.json), so that a node from elsewhere on PATH serves as well.
set(TAVRIMEL_EMSCRIPTEN_PLATFORM /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    CACHE FILEPATH "Emscripten's CMake platform file")
include(${TAVRIMEL_EMSCRIPTEN_PLATFORM})

# The tests and the program run under Node, as the end-to-end tests start it.
find_program(TAVRIMEL_NODE node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVRIMEL_NODE} CACHE FILEPATH
    "Runs the built programs: Node" FORCE)

# Emscripten's platform searches its system root alone, and "/" for what a build looks up on
# this machine itself: header-only libraries that every machine shares, as fast_float, are
# looked up so (dialogue/CMakeLists.txt), and lie below /usr.
list(APPEND CMAKE_SYSTEM_PREFIX_PATH /usr)

# libc++ 13 lacks std::bit_cast and the floating-point std::to_chars: the header below fills them
# in, before anything else, for every C++ source of this toolchain's builds.
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/emscripten_libcxx_gaps.h")
