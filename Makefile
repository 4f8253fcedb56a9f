# make run: play the demo game.  make test: build and run every test.  make package: a .deb.
# Both install what is missing first (scripts/setup).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PRESET ?= release

.PHONY: all setup configure build run test asan-test fuzz bench package install clean web

all: build

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/tsumugi games/demo

# The browser build is made first when Debian's emscripten is installed; without it the browser
# tests skip, saying so.
test: build
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web; fi
	ctest --preset $(PRESET) -j $(JOBS)

# The browser build (build/web/site/, served by any static web server): Debian's emscripten
# with its prebuilt system libraries, and the npm packages that scripts/setup installs into
# build/npm/. Debian's emscripten runs its tools with node, which finds Debian's acorn there.
web: setup
	@command -v emcc >/dev/null 2>&1 || { echo "make web needs emscripten: apt-get install emscripten"; exit 1; }
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B build/web -G Ninja >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build build/web -j $(JOBS)

# The unit and whole-game tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) -LE slow

# Every fuzz target built with clang, libFuzzer, ASan and UBSan, then run for FUZZ_SECONDS each
# from its seed corpus; the inputs it finds go to build/fuzz/corpus/<target>/, a crash stops it
# and leaves the input as build/fuzz/<target>-crash-*. Only the seed corpora's replay is part of
# `make test`. FUZZ_TARGETS="fuzz_jpeg fuzz_lint" runs some of them.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= $(sort $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp))))
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for target in $(FUZZ_TARGETS); do \
	  echo "== $$target"; \
	  mkdir -p build/fuzz/corpus/$$target; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0 \
	  build/fuzz/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/$$target- build/fuzz/corpus/$$target fuzz/corpus/$$target \
	    || exit 1; \
	done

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
