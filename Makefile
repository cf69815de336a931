# make run   installs what is missing, builds and starts the game
# make test  installs what is missing, builds and runs every test headless
# make bench builds and runs the benchmarks
# make sanitize builds into build-sanitize with address and undefined-behaviour checks and runs the tests
# make fuzz builds the fuzz targets with clang into build-fuzz and runs each for FUZZ_SECONDS
# make format rewrites the C++ files as .clang-format says; make check-format fails where they differ
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
# Tests run under the sanitizers, by label (each test folder is its label): every
# folder's, so a new one joins without an edit here. A narrower pattern such as
# '^(world|ai)$$' runs fewer.
SANITIZE_LABELS ?= .
FUZZ_SECONDS ?= 60
# Compiler warnings are errors, in CI as on a desk (WERROR=OFF to look past them
# for a while). Read when a build folder is first configured. Not for the
# sanitizer build: its instrumentation makes GCC's flow warnings (maybe
# uninitialized) fire inside Qt's headers.
WERROR ?= ON
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
JOBS ?= $(shell nproc)
# Let ccache reuse objects across clones of the tree in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench sanitize fuzz format check-format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEL_WERROR=$(WERROR); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/TorvelAdventures

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	scripts/run-benchmarks $(BUILD_DIR)

sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEL_WERROR=OFF \
	    -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"; \
	fi
	@# Only the test programs of the chosen labels (with what they read from the
	@# program folder): the game and the benchmarks are not needed here. build.ninja first, so
	@# a test folder added since the last run is among the targets.
	ninja -C $(SANITIZE_DIR) build.ninja
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $$(ninja -C $(SANITIZE_DIR) -t targets all \
	  | sed -n 's/^tests_\([a-z_]*\): .*/\1/p' | sort -u | grep -E '$(SANITIZE_LABELS)' | sed 's/^/tests_/')
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) --timeout 600 -L '$(SANITIZE_LABELS)'

fuzz: deps
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
	  cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DTORVEL_FUZZ=ON; \
	fi
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

format: deps
	scripts/check-format --fix

check-format: deps
	scripts/check-format

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
