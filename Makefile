# The two commands of the README: `make run` and `make test`. Both install what is
# missing, configure, build and lay out the runtime root first.
BUILD_DIR ?= build
OSC_ROOT ?= $(CURDIR)/run-root
JOBS ?= $(shell nproc)
GENERATOR_FILE := $(BUILD_DIR)/build.ninja
# Paths below the checkout count as relative for ccache, so a fresh clone in another folder
# (as CI makes) reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps build test run run-updater bench clean root portmapper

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

run: build root portmapper
	OSC_ROOT="$(OSC_ROOT)" bash scripts/run-oscillograph.sh "$(BUILD_DIR)"

run-updater: build root
	OSC_ROOT="$(OSC_ROOT)" bash scripts/run-boot-updater.sh "$(BUILD_DIR)"

bench: build
	@for b in $(BUILD_DIR)/bench/*; do [ -x "$$b" ] && "$$b" || true; done
	@/usr/bin/python3 bench/idle_cost.py $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(OSC_ROOT)
