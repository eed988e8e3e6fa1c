# Front door. Plain `make` builds the optimized program at build/tavrimel.
PRESET ?= release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench clean

all: build

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	ln -sfn $(PRESET)/app/tavrimel build/tavrimel

run: build
	./build/tavrimel

test: build
	ctest --preset $(PRESET) -j $(JOBS)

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
	rm -rf build
