# The two commands of the README: `make run` and `make test`. Both install what is
# missing, configure, build and lay out the runtime root first.
BUILD_DIR ?= build
OSC_ROOT ?= $(CURDIR)/run-root
JOBS ?= $(shell nproc)
GENERATOR_FILE := $(BUILD_DIR)/build.ninja
# Paths below the checkout count as relative for ccache, so a fresh clone in another folder
# (as CI makes) reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps build test run run-updater bench bench-build fuzz-build clean root portmapper sanitize-test

all: build

deps:
	@bash scripts/install-deps.sh

$(GENERATOR_FILE):
	cmake -S . -B $(BUILD_DIR) -G Ninja -DOSC_BOARD=sim

build: deps $(GENERATOR_FILE)
	@cmake --build $(BUILD_DIR) -j $(JOBS)

root: build
	@bash scripts/layout-root.sh "$(OSC_ROOT)" "$(BUILD_DIR)"

portmapper: deps
	@bash scripts/start-portmapper.sh

test: build root portmapper
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The test suites under the sanitizers, in a build folder of their own (not part of `make test`):
#   make sanitize-test                       ASan + UBSan, every suite
#   make sanitize-test SANITIZE=thread SANITIZE_TESTS='bsp_|threads'   TSan, suites named by a ctest regex
# SANITIZE_TARGETS limits the build to the named targets (default: everything).
SANITIZE ?= address
SANITIZE_BUILD_DIR ?= build-$(SANITIZE)
SANITIZE_TESTS ?= .
SANITIZE_TARGETS ?= all
# The end-to-end checks lay out their roots with the generated pictures: a build narrowed to
# some targets draws them too, or the panel shows no buttons to tap.
SANITIZE_BUILD_TARGETS = $(SANITIZE_TARGETS) $(if $(filter all,$(SANITIZE_TARGETS)),,pictures_gen)
# The instrumented programs are several times slower: every wait ceiling and ctest time-out
# is multiplied by the patience factor (tests/support/README.md).
SANITIZE_PATIENCE ?= $(if $(filter thread,$(SANITIZE)),5,3)
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp

sanitize-test: deps
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DOSC_BOARD=sim -DOSC_SANITIZE=$(SANITIZE) \
		-DOSC_TEST_PATIENCE=$(SANITIZE_PATIENCE)
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS) --target $(SANITIZE_BUILD_TARGETS)
	cd $(SANITIZE_BUILD_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) -R '$(SANITIZE_TESTS)'

run: build root portmapper
	OSC_ROOT="$(OSC_ROOT)" bash scripts/run-oscillograph.sh "$(BUILD_DIR)"

run-updater: build root
	OSC_ROOT="$(OSC_ROOT)" bash scripts/run-boot-updater.sh "$(BUILD_DIR)"

# The benchmark programs are not part of `build` (no test runs them).
bench-build: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benches

# The libFuzzer builds of the fuzz entries (clang), for long runs by hand; `make test` replays
# the entries over their seeds with the normal build instead.
fuzz-build: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target fuzzers

bench: bench-build
	@for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && "$$b" || true; done
	@/usr/bin/python3 bench/idle_cost.py $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(OSC_ROOT)
