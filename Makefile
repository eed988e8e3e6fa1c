# Front door. Plain `make` builds the optimized program at build/tavrimel.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
CLANG_FORMAT ?= clang-format
# Extra configure options, e.g. CMAKE_FLAGS=-DTAVRIMEL_BUILD_TESTS=OFF to build without GoogleTest.
CMAKE_FLAGS ?=
BUILD_DIR = build/$(PRESET)

.PHONY: all build run test test-soft sweep bench install package format format-check clean

all: build

build:
	cmake --preset $(PRESET) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	ln -sfn $(PRESET)/app/tavrimel build/tavrimel
	ln -sfn $(BUILD_DIR)/compile_commands.json compile_commands.json

run: build
	./build/tavrimel

# The fast tests, on the chosen build and on the software arithmetic form.
test: build test-soft
	ctest --preset $(PRESET) -j $(JOBS)

# make install PREFIX=$HOME/.local, or DESTDIR=/tmp/stage for a staged install.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# A Debian package in build/<preset>/, for example tavrimel_1.0.0_amd64.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Every tracked C++ source and header (every one under the tree outside a git checkout),
# formatted with the repository's .clang-format.
CXX_SOURCES = $(shell git ls-files -- '*.cpp' '*.h' 2>/dev/null || \
                find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

format:
	@$(CLANG_FORMAT) -i $(CXX_SOURCES)

format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(CXX_SOURCES) && \
	  echo "format-check: $(words $(CXX_SOURCES)) files clean"

test-soft:
	cmake --preset soft-extended >/dev/null
	cmake --build --preset soft-extended -j $(JOBS)
	ctest --preset soft-extended -j $(JOBS)

# The exhaustive comparisons of the hardware and software forms (minutes, all cores).
sweep:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset sweep

# Micro-benchmarks, then the end-to-end figures (batch against cat, memory, start-up, a 1 GiB
# line, callgrind instructions per entry). BENCH_ARGS go to bench/end_to_end.py.
bench: build
	cmake --build --preset $(PRESET) -j $(JOBS) --target micro_benchmarks startup_reference \
	  startup_reference_static
	build/$(PRESET)/bench/micro_benchmarks
	python3 bench/end_to_end.py --program build/tavrimel \
	  --reference build/$(PRESET)/bench/startup_reference \
	  --static-reference build/$(PRESET)/bench/startup_reference_static $(BENCH_ARGS)

clean:
	rm -rf build compile_commands.json
