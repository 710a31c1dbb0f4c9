# The two commands a new user types are `make play` and `make test`; every target
# installs what it needs first (`make deps`).
JOBS ?= $(shell nproc)
PRESET ?= $(if $(CI),ci,default)

.PHONY: deps build test test-asan play bench bench-peer content-check clean

deps:
	@bash scripts/deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j $(JOBS)

play: build
	./build/$(PRESET)/app/hunt play

content-check: build
	./build/$(PRESET)/app/hunt content check

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/hunt_bench

bench-peer: bench
	bash bench/peer.sh

clean:
	rm -rf build
