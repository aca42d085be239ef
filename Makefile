# Two entry points: `make run` and `make test`. Everything else is CMake.
PREFIX    ?= $(HOME)/quendaris32
BUILD_DIR ?= build
JOBS      ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60

# make test SANITIZE=1: the same tests on a build checked by AddressSanitizer
# and UndefinedBehaviorSanitizer, in a build folder of its own.
ifeq ($(SANITIZE),1)
BUILD_DIR := build-sanitize
# (override: flags given on the command line keep the sanitizer on)
override CMAKE_FLAGS += -DQUENDARIS_SANITIZE=ON
TEST_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
endif

.PHONY: all deps build build-program install run test test-faults bench fuzz clean autostart no-autostart deb

all: build

deps:
	@bash scripts/install-deps.sh

# The install folder as one shell word, whatever it holds (blanks, quotes, backquotes).
QPREFIX = '$(subst ','\'',$(PREFIX))'

# CMake leaves its cache behind even when configuring fails: take it away
# then, so the next make configures again instead of building nothing.
$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(QPREFIX) || { rm -f $@; exit 1; }

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what is installed: the two programs and the menu icon. The tests are
# built by make test, so a first make run starts the program sooner.
build-program: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quendaris quendaris-cli desktop_icon

# The program lives in its own folder; its data files sit beside it there,
# so rebuilding or cleaning the build tree never touches them.
install: build-program
	cmake --install $(BUILD_DIR) --prefix $(QPREFIX)
	@bash scripts/desktop-integration.sh install $(QPREFIX) "$(BUILD_DIR)"

# The desktop menu's entry, also in the session's autostart: the program then
# greets you at every login. no-autostart takes it out again.
autostart: install
	@bash scripts/desktop-integration.sh autostart

no-autostart:
	@bash scripts/desktop-integration.sh no-autostart

run: install
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "quendaris: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
	  echo "Installed in "$(QPREFIX)"; start it from a desktop session."; \
	  exit 1; \
	fi
	cd $(QPREFIX) && ./quendaris

# The Debian package, quendaris32_<version>_<arch>.deb, in this folder;
# apt-get install ./quendaris32_*.deb installs it.
deb: build-program
	bash scripts/make-deb.sh $(BUILD_DIR) .

test: build
	cd $(BUILD_DIR) && $(TEST_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every system call of every writing command of quendaris-cli made to fail in
# turn, with every error, SAVEHIS on and off; make test runs a bounded part.
test-faults: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quendaris-cli
	bash tests/faults/faults_test.sh $(BUILD_DIR)/quendaris-cli --full

# remind is only a yardstick for the terminal companion's speed.
bench: build
	@WITH_BENCH=1 bash scripts/install-deps.sh
	$(BUILD_DIR)/bench/quendaris-bench
	$(BUILD_DIR)/bench/quendaris-bench-ui

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS; what
# they find is kept in fuzz/corpus/, which make test replays.
fuzz:
	@WITH_FUZZ=1 bash scripts/install-deps.sh
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDARIS_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	bash scripts/run-fuzz.sh build-fuzz/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-sanitize build-fuzz
