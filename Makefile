# One-command entry points; each installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS       ?= $(shell nproc)

# A build started from here is a make inside this one, and each of its levels would announce
# every folder it enters and leaves.
MAKEFLAGS += --no-print-directory
# The program's build reports the targets it finishes, not every file it compiles; warnings
# and errors still show in full.
CONFIGURE = cmake -DCMAKE_RULE_MESSAGES=OFF

.PHONY: all run test bench fuzz screenshot install build deps-run deps-test clean

all: build

deps-run:
	@scripts/install-deps run
deps-test:
	@scripts/install-deps test

# The program alone: running it needs none of the test packages.
build: deps-run
	@echo "Building $(BUILD)/Knautscher"
	@$(CONFIGURE) -S . -B $(BUILD) -DKNAUTSCHER_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@echo "Starting $(BUILD)/Knautscher"
	@$(BUILD)/Knautscher

# Every test through ctest, then once more under ASan + UBSan, then a short fuzz run.
test: deps-test
	$(CONFIGURE) -S . -B $(BUILD) -DKNAUTSCHER_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	$(CONFIGURE) -S . -B $(ASAN_BUILD) -DKNAUTSCHER_TESTS=ON -DKNAUTSCHER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	FUZZ_SECONDS=30 $(MAKE) --no-print-directory fuzz-if-clang
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    scripts/test-session ctest --test-dir $(ASAN_BUILD) --output-on-failure -j 4 --timeout 120
	scripts/test-session ctest --test-dir $(BUILD) --output-on-failure -j 4 --timeout 120

bench: deps-test
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKNAUTSCHER_TESTS=OFF -DKNAUTSCHER_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	scripts/run-bench $(BENCH_BUILD)

fuzz: deps-test
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DKNAUTSCHER_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-if-clang:
	@if command -v clang++ >/dev/null; then $(MAKE) --no-print-directory fuzz; else echo "clang++ not found: fuzzing skipped"; fi

screenshot: build deps-test
	scripts/screenshot $(BUILD)/Knautscher docs/main-window.png

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
