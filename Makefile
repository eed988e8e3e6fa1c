# Front door. Plain `make` builds the optimized program at build/tavrimel.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-soft sweep clean

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	ln -sfn $(PRESET)/app/tavrimel build/tavrimel

run: build
	./build/tavrimel

# The fast tests, on the chosen build and on the software arithmetic form.
test: build test-soft
	ctest --preset $(PRESET) -j $(JOBS)

test-soft:
	cmake --preset soft-extended >/dev/null
	cmake --build --preset soft-extended -j $(JOBS)
	ctest --preset soft-extended -j $(JOBS)

# The exhaustive comparisons of the hardware and software forms (minutes, all cores).
sweep:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	ctest --preset sweep

clean:
	rm -rf build
