# Pegstorm: make play | make test | make bench | make install | make format
BUILD    ?= build
SANITIZE ?= OFF
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX   ?= /usr/local
WEB      ?= build-web
WEB_PORT ?= 8080

.PHONY: all help deps configure build play test bench install format clean web web-serve test-web killtest fuzz soak balance softlocks

# a plain `make` builds the game (build/pegstorm) and says what else there is
all: build help

help:
	@echo "make play     build and start the game (headless with a screenshot when there is no display)"
	@echo "make test     build and run every test (a short summary; failures in full)"
	@echo "make bench    build the benchmarks in Release and run them"
	@echo "make install  install pegstorm and its assets under PREFIX (now $(PREFIX)): bin/, share/pegstorm/"
	@echo "make web      the game as one web page: $(WEB)/index.html, opened from the file system"
	@echo "make web-serve  the same page served on http://127.0.0.1:$(WEB_PORT)/"
	@echo "make test-web the web build's tests: the wasm game under node against the native one, the page in headless Chromium"
	@echo "make format   clang-format every C++ file"
	@echo "make killtest the game killed and restarted KILLS=$(KILLS) times; the save checked after each"
	@echo "make fuzz     every libFuzzer target, FUZZ_SECONDS=$(FUZZ_SECONDS) each (clang, ASan, UBSan)"
	@echo "make soak     24 game-hours headless: memory, journal and save sampled, the log checked"
	@echo "make balance  the autoplayer on SEEDS=$(SEEDS) seeds x 3 ad policies, HOURS=$(HOURS) game hours: milestones against the bands"
	@echo "make softlocks  the autoplayer on 100 seeds x 2 game hours x 3 ad policies: fails on any soft-lock or broken invariant"
	@echo "make clean    remove the build folders"
	@echo "variables: BUILD=$(BUILD) JOBS=$(JOBS) SANITIZE=$(SANITIZE) CMAKE_FLAGS=..."

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DPEGSTORM_SANITIZE=$(SANITIZE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/play $(BUILD)

# a short report: failures in full, passing tests silent, ctest's closing summary kept
test: build
	@scripts/run-tests $(BUILD) $(JOBS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

bench:
	@scripts/install-deps --bench
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEGSTORM_BENCH=ON \
	  -DPEGSTORM_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do echo "== $$b"; $$b; done

# the kill loop: the autoplayer's game SIGKILLed at random moments and restarted on one save
KILLS ?= 500
killtest: build
	@scripts/killtest --kills $(KILLS) --bin $(BUILD)/pegstorm

# The web build: emscripten from Debian, Box2D and SQLite compiled from Debian's sources (laid out
# in $(WEB)/src by scripts/web-sources); one page with everything inside, and the same game for node.
# Emscripten's JavaScript optimiser imports acorn from Debian's node modules.
WEB_ABS = $(abspath $(WEB))
web:
	@scripts/install-deps --web
	@scripts/web-sources $(WEB)/src
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S web -B $(WEB)/cmake -G Ninja \
	  -DPEGSTORM_BOX2D_DIR=$(WEB_ABS)/src/box2d -DPEGSTORM_SQLITE_DIR=$(WEB_ABS)/src/sqlite \
	  -DPEGSTORM_WEB_OUT=$(WEB_ABS) >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB)/cmake -j $(JOBS)
	@echo "web: $(WEB)/index.html ($$(du -h $(WEB)/index.html | cut -f1), open it in a browser), $(WEB)/pegstorm.js (node $(WEB)/pegstorm.js --help)"

web-serve: web
	@echo "web: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops it)"
	@cd $(WEB) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# Out of make test: the wasm build alone takes minutes of compiling on a small machine.
test-web: web build
	@cd web && npm ci --no-audit --no-fund --loglevel=error
	@PEGSTORM_PROGRAM=$(BUILD)/pegstorm PEGSTORM_NATIVE=$(BUILD)/pegstorm_webrun \
	  PEGSTORM_WASM=$(WEB)/pegstorm.js PEGSTORM_SECONDS=60 \
	  PEGSTORM_SEED=1 node --test web/tests/node_vs_native.mjs
	@PEGSTORM_WEB_PAGE=$(WEB)/index.html node --test web/tests/browser.mjs

# libFuzzer targets built with clang, ASan and UBSan, the project's code instrumented; each runs
# FUZZ_SECONDS, FUZZ_JOBS of them at once (make fuzz FUZZ_SECONDS=600 FUZZ_JOBS=4)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz:
	@scripts/install-deps --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPEGSTORM_SANITIZE=ON -DPEGSTORM_FUZZ=ON -DPEGSTORM_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_store_open fuzz_tables fuzz_local_save \
	  fuzz_templates
	@scripts/fuzz $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# 24 hours of game time headless: resident memory, journal and save sampled, the log checked
SOAK_SECONDS ?= 86400
soak: build
	@scripts/soak $(BUILD) $(SOAK_SECONDS)

# the balance report: milestone times against the pacing bands, a CSV and a plot (build/balance/)
SEEDS ?= 20
HOURS ?= 5
BALANCE_JOBS ?= 6
balance: build
	@scripts/install-deps --balance
	@scripts/balance --seeds $(SEEDS) --hours $(HOURS) --jobs $(BALANCE_JOBS) --bin $(BUILD)/pegstorm \
	  --out $(BUILD)/balance

# the soft-lock check: the autoplayer on 100 seeds x 2 game hours for every ad policy; fails on
# any soft-lock or broken invariant (too long for the test suite: minutes)
SOFTLOCK_POLICIES ?= none,offers,all
softlocks: build
	@scripts/install-deps --balance
	@scripts/balance --seeds 100 --hours 2 --policies $(SOFTLOCK_POLICIES) --jobs $(BALANCE_JOBS) \
	  --bin $(BUILD)/pegstorm --out $(BUILD)/softlocks

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz $(WEB) web/node_modules
