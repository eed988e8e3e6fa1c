# Front door: the one place that runs the CMake presets (CMakePresets.json). Plain `make` builds
# the optimized program and its tests; sweeps and benchmarks build when their own targets run.
#
#   make [PRESET=release] [build|test|run]   one preset: configure, build, test, run
#   make check                               test, then the same tests on the software arithmetic
#   make sweep | bench | fuzz | soak | static-analysis
#                                            the long checks, each building what it needs
#   make install | uninstall | package       [PREFIX=/usr/local] [DESTDIR=], or a .deb
#   make web | web-test                      the browser page, build/wasm/tavrimel.html; its tests
# No "Entering directory" lines from the builds below: only what is built, the notices, and the
# whole log when a step fails.
MAKEFLAGS += --no-print-directory
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
CLANG_FORMAT ?= clang-format
# Extra configure options, e.g. CMAKE_FLAGS=-DTAVRIMEL_BUILD_TESTS=OFF to build without GoogleTest.
CMAKE_FLAGS ?=
# Seconds per fuzz target for `make fuzz`.
FUZZ_SECONDS ?= 60
# Arguments for the micro-benchmarks and for bench/end_to_end.py in `make bench`.
MICRO_BENCH_ARGS ?=
BENCH_ARGS ?=
BUILD_DIR = build/$(PRESET)
# web/node_modules, installed from the committed lock (see web below).
WEB_PACKAGES = web/node_modules/.package-lock.json
# The JavaScript of the page, the Node program's host, their tests and the benchmarks' scripts,
# formatted by Prettier (.prettierrc.json) and linted by ESLint (.eslintrc.json), both from
# web/node_modules at the lock's versions.
JS_SOURCES = web/*.js web/*.mjs tests/web/*.mjs tests/wasm/*.mjs bench/*.mjs
PRETTIER = web/node_modules/.bin/prettier
ESLINT = web/node_modules/.bin/eslint

# Every date written into what is built (the manual's, the package's file times) is the last
# commit's, so that the same commit gives the same bytes; outside git, the latest CHANGELOG
# entry's.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || \
                       date -d "$$(sed -n 's/^ -- .*>  //p' CHANGELOG | head -n 1)" +%s)
export SOURCE_DATE_EPOCH

.PHONY: all configure build run test check sweep bench fuzz static-analysis soak install \
        uninstall package format format-check clean web web-test web-tools web-test-tools npm-tools

all: build

# A step's output goes to its log in the build tree; what is shown is the lines of what was built
# (and CMake's notices, which come on standard error), or the whole log when the step fails.
LOG = $(BUILD_DIR)/make.log
quietly = mkdir -p $(BUILD_DIR) && { $(1); } >$(LOG) 2>&1 || { cat $(LOG) >&2; exit 1; }; \
  grep -E '^\[ *[0-9]+%\] (Building|Linking|Generating)' $(LOG) || true

configure:
	@mkdir -p $(BUILD_DIR) && cmake --preset $(PRESET) $(CMAKE_FLAGS) >$(LOG) || \
	  { cat $(LOG) >&2; exit 1; }

# The release build also gives build/tavrimel and compile_commands.json (for editors and the
# clang tools); other presets leave both alone.
build: configure
	@$(call quietly,cmake --build --preset $(PRESET) -j $(JOBS))
ifeq ($(PRESET),release)
	@ln -sfn release/app/tavrimel build/tavrimel
	@ln -sfn $(BUILD_DIR)/compile_commands.json compile_commands.json
endif

# The tool on the terminal, after building what it needs; Node runs the WebAssembly build's.
run: configure
	@$(call quietly,cmake --build --preset $(PRESET) -j $(JOBS) --target tavrimel)
	@$(if $(filter wasm,$(PRESET)),node $(BUILD_DIR)/app/tavrimel.js,./$(BUILD_DIR)/app/tavrimel)

# The preset's own test selection: the fast suite (release, debug, asan, soft-extended,
# soft-portable, posix, libcxx, and the cross builds aarch64, s390x, i386, armhf, ppc64el,
# riscv64, windows and wasm), or the end-to-end tests under valgrind (valgrind).
test: build
	@if [ -f $(BUILD_DIR)/tests-off.txt ]; then \
	  echo "make test: $$(cat $(BUILD_DIR)/tests-off.txt)" >&2; exit 1; fi
	ctest --preset $(PRESET) -j $(JOBS)

# What a change must pass before it lands: the fast suite on the chosen build and on the software
# arithmetic form.
check: test
	$(MAKE) --no-print-directory PRESET=soft-extended test

# The exhaustive comparisons of the hardware and software forms (minutes, all cores), on the
# release build.
sweep:
	cmake --preset release $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset release -j $(JOBS) --target bracket_sweep scaling_sweep \
	  number_text_sweep fast_series_sweep
	ctest --preset sweep

# Micro-benchmarks, then the end-to-end figures (batch against cat, memory, start-up, a 1 GiB
# line, callgrind instructions per entry).
bench: build
	cmake --build --preset $(PRESET) -j $(JOBS) --target micro_benchmarks startup_reference \
	  startup_reference_like_tool
	$(BUILD_DIR)/bench/micro_benchmarks $(MICRO_BENCH_ARGS)
	python3 bench/end_to_end.py --program $(BUILD_DIR)/app/tavrimel \
	  --reference $(BUILD_DIR)/bench/startup_reference \
	  --like-tool-reference $(BUILD_DIR)/bench/startup_reference_like_tool $(BENCH_ARGS)

# Each libFuzzer target for FUZZ_SECONDS, built by the fuzz preset (clang).
fuzz:
	$(MAKE) --no-print-directory PRESET=fuzz build
	fuzz/run.sh $(FUZZ_SECONDS)

# clang-tidy and cppcheck over every translation unit of the release build; ESLint over the
# JavaScript (JS_SOURCES below), every warning an error.
static-analysis: $(WEB_PACKAGES)
	cmake --preset release $(CMAKE_FLAGS) >/dev/null
	JOBS=$(JOBS) scripts/static_analysis.sh
	$(ESLINT) --max-warnings 0 $(JS_SOURCES)

# Ten million piped entries: peak memory must stay flat.
soak: build
	scripts/soak.sh $(BUILD_DIR)/app/tavrimel

# make install PREFIX=$HOME/.local, or DESTDIR=/tmp/stage for a staged install; make uninstall
# with the same PREFIX and DESTDIR removes those files again. New directories are 0755, as
# install -d makes them, whatever the umask. Both take what `make` built and build nothing, so
# that `sudo make install` leaves no file of root's in the tree: nor does the list of installed
# files CMake writes there (make uninstall works the list out again).
BUILT = $(BUILD_DIR)/app/tavrimel $(BUILD_DIR)/cmake_install.cmake
require_built = for file in $(BUILT); do [ -e "$$file" ] || \
  { echo "make $@: $$file is not built: run make first (as yourself), then make $@" >&2; exit 1; }; done

install:
	@$(require_built)
	umask 022 && DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	@rm -f $(BUILD_DIR)/install_manifest.txt

uninstall:
	@$(require_built)
	DESTDIR="$(DESTDIR)" cmake -DBUILD_DIR=$(BUILD_DIR) -DPREFIX="$(PREFIX)" -P cmake/scripts/uninstall.cmake

# A Debian package in build/<preset>/ (or PACKAGE_DIR), for example tavrimel_1.0.0_amd64.deb; for
# the windows preset a zip, tavrimel-1.0.0-windows-x86_64.zip. The same commit gives the same
# bytes (the umask would reach the modes of the .deb's members).
PACKAGE_GENERATOR ?= $(if $(filter windows,$(PRESET)),ZIP,DEB)
PACKAGE_DIR ?=
package: build
	umask 022 && cd $(BUILD_DIR) && cpack -G $(PACKAGE_GENERATOR) \
	  $(if $(PACKAGE_DIR),-B "$(abspath $(PACKAGE_DIR))")

# The browser page: the wasm preset's module for the page with xterm.js and the page's own files
# in one file (web/assemble.mjs) that opens from disk. web/node_modules comes from the committed
# lock (npm ci) when it is missing or older than the manifest or the lock.
WEB_MODULE = build/wasm/web/tavrimel_module.js
WEB_PAGE = build/wasm/tavrimel.html

# What the page and its tests need, checked before anything is built: a missing tool is named in
# one line with the Debian packages that bring it (tools/debian_packages.txt; Debian's nodejs
# comes without npm, which its own package brings).
web_packages = $(shell sed -n 's/^$(1): //p' tools/debian_packages.txt)
need_tools = @missing=""; for tool in $(2); do command -v $$tool >/dev/null || \
  missing="$$missing $$tool"; done; [ -z "$$missing" ] || { echo "make $(1): no$$missing here;" \
  "on Debian: apt-get install --no-install-recommends $(3)" >&2; exit 1; }

web-tools:
	$(call need_tools,web,emcc node npm,$(call web_packages,build) $(call web_packages,web) npm)

# web/node_modules alone (the page's packages, Prettier and ESLint) needs Node and npm.
npm-tools:
	$(call need_tools,npm ci,node npm,nodejs npm)

web-test-tools:
	$(call need_tools,web-test,chromium tmux,$(call web_packages,browser))

$(WEB_PACKAGES): web/package.json web/package-lock.json | npm-tools
	cd web && npm ci --no-audit --no-fund
	@touch $@

web: BUILD_DIR = build/wasm
web: web-tools $(WEB_PACKAGES)
	@$(MAKE) PRESET=wasm configure
	@$(call quietly,cmake --build --preset wasm -j $(JOBS) --target tavrimel_web_module)
	node web/assemble.mjs --module $(WEB_MODULE) --out $(WEB_PAGE)
	@echo "web: $(WEB_PAGE), $$(wc -c <$(WEB_PAGE)) bytes"

# The page in headless Chromium (the chromium on PATH) against the native program in tmux: the
# same keys, the same screen (page.test.mjs); the tools beside the terminal, their addresses and
# the layout at each width (workbench.test.mjs); the Pairs and Divider panels (tools.test.mjs);
# the Read panel (read.test.mjs); the Parts list panel (list.test.mjs), on its own after the
# others, as it times the frames drawn while 100,000 lines are answered and node runs test files
# side by side.
# The native program is the release preset's.
WEB_TEST_ARGS ?=
web-test: BUILD_DIR = build/release
web-test: web-test-tools web
	@$(MAKE) PRESET=release configure
	@$(call quietly,cmake --build --preset release -j $(JOBS) --target tavrimel)
	TAVRIMEL_PAGE=$(WEB_PAGE) TAVRIMEL_NATIVE=build/release/app/tavrimel \
	  node --test --test-timeout=120000 $(WEB_TEST_ARGS) tests/web/page.test.mjs \
	  tests/web/workbench.test.mjs tests/web/tools.test.mjs tests/web/read.test.mjs
	TAVRIMEL_PAGE=$(WEB_PAGE) TAVRIMEL_NATIVE=build/release/app/tavrimel \
	  node --test --test-timeout=120000 $(WEB_TEST_ARGS) tests/web/list.test.mjs

# Every tracked C++ source and header (every one under the tree outside a git checkout),
# formatted with the repository's .clang-format.
CXX_SOURCES = $(shell git ls-files -- '*.cpp' '*.h' 2>/dev/null || \
                find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)

format: $(WEB_PACKAGES)
	@$(CLANG_FORMAT) -i $(CXX_SOURCES)
	@$(PRETTIER) --log-level warn --write $(JS_SOURCES)

format-check: $(WEB_PACKAGES)
	@$(CLANG_FORMAT) --dry-run --Werror $(CXX_SOURCES) && \
	  echo "format-check: $(words $(CXX_SOURCES)) C++ files clean"
	@$(PRETTIER) --log-level warn --check $(JS_SOURCES) && \
	  echo "format-check: $(words $(wildcard $(JS_SOURCES))) JavaScript files clean"

clean:
	rm -rf build compile_commands.json
