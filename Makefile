# Two entry points that do all the set-up on a fresh machine:
#   make play   builds and runs the game
#   make test   builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 15
FRAMES ?= 1000000
SEED ?=

WEB_BUILD ?= build-web
WEB_CMAKE_FLAGS ?=

.PHONY: play test build deps asan soak bench fuzz package clean web test-web serve

deps:
	@tools/install-deps

$(BUILD)/Makefile: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/src/app/goblin-floor $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-web

# The browser build with Debian's emscripten: the core, and the headless
# runner linked for node, in $(WEB_BUILD)/. (emcmake's own test emulator asks
# node for a flag that node 20 refuses; node loads the module without fetch.)
$(WEB_BUILD)/Makefile: | deps
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" $(WEB_CMAKE_FLAGS)

web: deps $(WEB_BUILD)/Makefile
	cmake --build $(WEB_BUILD) -j $(JOBS)

# Every scenario (and soak replay) under node, compared byte for byte with
# the native build's run: output, exit status, dump and progress file; and
# every sound recipe's render.
# Then the page in Debian's Chromium, as a phone plays it (tests/web/):
# its figures in $(WEB_BUILD)/web-report.json, its pictures in $(WEB_BUILD)/shots/.
test-web: build web
	tools/web-compare $(BUILD) $(WEB_BUILD) -j $(JOBS)
	node tests/web/browser_test.mjs $(WEB_BUILD)/site --shots $(WEB_BUILD)/shots --report $(WEB_BUILD)/web-report.json

# The page on this machine only: http://localhost:$(PORT)/
PORT ?= 8000
serve: web
	@echo "Goblin Floor at http://localhost:$(PORT)/ (Ctrl-C stops it)"
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# The Debian package of the build, in $(BUILD)/package/, checked: its fields,
# the layout, the dependencies found from the linked libraries, and lintian
# (tools/check-package). It installs with `sudo apt install ./FILE.deb`.
package: build
	cmake --build $(BUILD) --target gf_deb

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DGF_SANITIZE=ON -DGF_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The soak of tests/soak/ under the sanitizers: a random player over every
# scene for FRAMES frames, the game's rules checked after each one, from SEED
# (a fresh one when empty; the first line says which). A failure or a crash
# says how to replay it and leaves its script in $(BUILD)-asan/soak/.
soak: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DGF_SANITIZE=ON -DGF_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS) --target gf_soak
	ASAN_OPTIONS=detect_leaks=1 $(BUILD)-asan/tests/soak/gf_soak --frames $(FRAMES) $(if $(SEED),--seed $(SEED)) \
	    --out $(BUILD)-asan/soak

# All benchmarks, the windowed game under an Xvfb of its own and the contact
# step's work counted under callgrind, then our contact step beside Box2D's
# and every budget with its measured value.
# tools/bench-report also writes docs/performance.md from such a run.
bench: build
	tools/bench-report --build $(BUILD) --summary

# The fuzz targets of tests/fuzz/ (scene files, level files, scripts, progress
# files) under libFuzzer with ASan and UBSan, each for FUZZ_SECONDS; clang
# comes from tools/install-deps --fuzz. What they find goes to
# tests/fuzz/regressions/, which `make test` replays.
fuzz:
	@tools/install-deps --fuzz
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGF_FUZZ=ON \
	      -DGF_FRONTEND=OFF -DGF_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	tools/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(WEB_BUILD)
