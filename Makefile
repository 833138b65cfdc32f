# Thin front door: every goal installs what is missing, configures and builds
# in build/, then does its one thing.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build test demo bench clean bootstrap

all: build

bootstrap:
	@tools/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

demo: build
	@tools/play-demo $(BUILD)

bench: bootstrap
	cmake -S . -B $(BUILD) -DQV_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target qv_bench
	$(BUILD)/bench/qv_bench

clean:
	rm -rf $(BUILD)
