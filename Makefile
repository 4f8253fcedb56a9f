# make run: play the demo game.  make test: build and run every test.  make package: a .deb.
# Both install what is missing first (scripts/setup).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PRESET ?= release

.PHONY: all setup configure build run test asan-test bench package install clean

all: build

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/tsumugi games/demo

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# The unit and whole-game tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -LE slow

# A Debian package of the build (build/$(PRESET)/tsumugi_*.deb), and an install under PREFIX.
package: build
	cd build/$(PRESET) && cpack -G DEB

PREFIX ?= /usr/local
install: build
	cmake --install build/$(PRESET) --prefix $(PREFIX)

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
