# The two commands a new user types are `make play` and `make test`; every target
# installs what it needs first (`make deps`).
JOBS ?= $(shell nproc)
PRESET ?= $(if $(CI),ci,default)

.PHONY: deps build test test-asan fuzz play bench bench-peer content-check package clean

deps:
	@bash scripts/deps.sh

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# The sanitizer build (clang: address, undefined behaviour, float-cast overflow, leak
# detection) runs the whole suite; the same tree holds the fuzz programs.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS from its seed corpus; stops at the first crash
# and names the target and the input (see docs/testing.md).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset asan
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh build/asan

play: build
	./build/$(PRESET)/app/hunt play

content-check: build
	./build/$(PRESET)/app/hunt content check

# The window's benchmark needs a display: a virtual one with Mesa's software GL
# where xvfb-run is installed (deps installs it), else it says it was skipped.
bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@if command -v xvfb-run >/dev/null 2>&1; then \
	  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" ./build/release/bench/hunt_bench; \
	else \
	  ./build/release/bench/hunt_bench; \
	fi

bench-peer: bench
	bash bench/peer.sh

# The Debian package, build/package/hunt_<version>_<arch>.deb: an optimised build of the
# program alone, then CPack (see README.md, "Installing").
package: deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	@ls build/package/*.deb

clean:
	rm -rf build
