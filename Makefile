# Thin front door: every goal installs what is missing, configures and builds
# in build/, then does its one thing.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZ_SEED ?=
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DEBUG_BUILD ?= build-debug
SOAK_MINUTES ?= 10
RELEASE_BUILD ?= build-release
# The script to release; empty: the sample production.
DEMO ?=
# VIDEO=0 leaves the 1080p video out.
VIDEO ?= 1

.PHONY: all build test check demo bench fuzz soak sanitize-test clean bootstrap format format-check release

all: build

bootstrap:
	@tools/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The unit tests: what a newcomer runs. .ci/run runs them and the longer
# checks (formatting, the sanitizer build, the fuzz counts) one by one.
test: check

check: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

# The unit tests once more under AddressSanitizer and UBSan, leaks included.
# The leak checker does not follow the dynamic TLS of the GL driver, which it
# loads at run time: GCC 12's checker, tracking it, was seen to scan a bogus
# range at exit and crash (ScanRangeForPointers at address 0xa38) after a
# passing test. Its blocks belong to the driver, whose leaks are suppressed.
sanitize-test: bootstrap
	cmake -S . -B $(ASAN_BUILD) -DQV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest -j $(JOBS) --output-on-failure --timeout 900

# Every fuzz target for FUZZ_SECONDS on its seeds (clang, libFuzzer).
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQV_FUZZ=ON -DQV_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_SEED=$(FUZZ_SEED) tools/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The soak run in a debug build (GL errors are checked after every entry).
soak: bootstrap
	cmake -S . -B $(DEBUG_BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(DEBUG_BUILD) -j $(JOBS) --target quorvane qv_makedata
	tools/soak $(DEBUG_BUILD) $(SOAK_MINUTES)

demo: build
	@tools/play-demo $(BUILD)

bench: bootstrap
	cmake -S . -B $(BUILD) -DQV_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target qv_bench quorvane qv_makedata
	tools/play-demo $(BUILD) --prepare-only
	QV_BENCH_DATA=$(BUILD)/production/data $(BUILD)/bench/qv_bench
	tools/bench-production $(BUILD)
	tools/bench-windows $(BUILD)

# A folder a party machine runs as it is, its zip and the compo video, in
# $(BUILD)/release/ (tools/release says what goes in). The player is built in
# its own tree: linked for the folder, not for this machine.
release: bootstrap
	cmake -S . -B $(RELEASE_BUILD) -DQV_RELEASE=ON -DQV_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target quorvane qv_makedata
	tools/play-demo $(RELEASE_BUILD) --prepare-only
	VIDEO=$(VIDEO) tools/release $(RELEASE_BUILD) $(BUILD)/release $(or $(DEMO),$(RELEASE_BUILD)/production/velmorak.qvn)

# Every C++ source in the house style (.clang-format), or a check that it is.
FORMAT_SOURCES = $(shell git ls-files '*.h' '*.cpp')
format: bootstrap
	clang-format -i $(FORMAT_SOURCES)

format-check: bootstrap
	clang-format --dry-run --Werror $(FORMAT_SOURCES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEBUG_BUILD) $(RELEASE_BUILD)
