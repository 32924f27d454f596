# Pegstorm: make play | make test | make bench | make install | make format
BUILD    ?= build
SANITIZE ?= OFF
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX   ?= /usr/local

.PHONY: all help deps configure build play test bench install format clean killtest

# a plain `make` builds the game (build/pegstorm) and says what else there is
all: build help

help:
	@echo "make play     build and start the game (headless with a screenshot when there is no display)"
	@echo "make test     build and run every test (a short summary; failures in full)"
	@echo "make bench    build the benchmarks in Release and run them"
	@echo "make install  install pegstorm and its assets under PREFIX (now $(PREFIX)): bin/, share/pegstorm/"
	@echo "make format   clang-format every C++ file"
	@echo "make killtest the game killed and restarted KILLS=$(KILLS) times; the save checked after each"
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

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan
