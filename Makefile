# The two entry points of the README: `make run` and `make test`.
BUILD ?= build
TEST_BUILD ?= build-test
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZERS := $(notdir $(wildcard fuzz/corpus/*))
JOBS ?= $(shell nproc)
# ccache keys objects by paths relative to the checkout, so a fresh clone
# anywhere (CI's) reuses what an earlier build of the same sources made.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: deps run build test fuzz bench deb clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADREL_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@[ -n "$${DISPLAY:-}" ] || { echo "No X display: set DISPLAY (or try: xvfb-run -a make run)"; exit 1; }
	QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-xcb} $(BUILD)/bin/kadrel7 r

test: deps
	scripts/check-layers
	scripts/check-format
	scripts/check-commits
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKADREL_WERROR=ON -DKADREL_SANITIZE=ON -DKADREL_BENCH=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	$(MAKE) --no-print-directory fuzz
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# Every parser of outside input under libFuzzer (clang), FUZZ_SECONDS each.
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKADREL_TESTS=OFF -DKADREL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS)
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package kadrel7_<version>_amd64.deb in $(BUILD).
deb: build
	cd $(BUILD) && cpack -G DEB

bench: deps
	@scripts/install-deps.sh bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKADREL_TESTS=OFF -DKADREL_BENCH=ON
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD) build-bench
