# Front door. Plain `make` builds the optimized program at build/tavrimel.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	ln -sfn $(PRESET)/app/tavrimel build/tavrimel

run: build
	./build/tavrimel

test: build
	ctest --preset $(PRESET) -j $(JOBS)

clean:
	rm -rf build
