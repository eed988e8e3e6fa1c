# What the WebAssembly programs that Node runs are linked with: the program itself
# (app/CMakeLists.txt) and the test executables (tests/CMakeLists.txt). The page's module is
# linked otherwise (web/CMakeLists.txt).
add_library(tavrimel_node_program INTERFACE)
target_link_options(tavrimel_node_program INTERFACE
  -sENVIRONMENT=node
  # Node 18 and later have fetch(), which emscripten 3.1.6's loader then takes for the way to
  # load the .wasm beside it, and fails on a file path: compiled from the file, at once, instead.
  -sWASM_ASYNC_COMPILATION=0
  # A line may be as long as the input (console/line_buffer.h).
  -sALLOW_MEMORY_GROWTH=1
  # The standard streams through Node's descriptors (web/host_contract.md).
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/host_node.js")
set_property(TARGET tavrimel_node_program APPEND PROPERTY
  INTERFACE_LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/host_node.js)

# The most memory the program grows to: all that wasm32 addresses, as a line may be as long as
# the input (console/line_buffer.h); past it the program ends out of memory, as the native one
# does (console/out_of_memory.h). emscripten 3.1.6 takes 4GB, and its own JavaScript then reads
# pointers unsigned. A test links the program with less, to reach that end quickly
# (tests/CMakeLists.txt).
set(TAVRIMEL_NODE_PROGRAM_MEMORY 4GB)

# A test executable also reads and writes this machine's files (the fuzzers' corpora, temporary
# files): emscripten's file system passes straight through to Node's.
add_library(tavrimel_node_test_program INTERFACE)
target_link_libraries(tavrimel_node_test_program INTERFACE tavrimel_node_program)
target_link_options(tavrimel_node_test_program INTERFACE -sNODERAWFS=1)
