# Two entry points: `make run` and `make test`. Everything else is CMake.
PREFIX    ?= $(HOME)/quendaris32
BUILD_DIR ?= build
JOBS      ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build install run test bench clean autostart no-autostart

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX="$(PREFIX)"

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program lives in its own folder; its data files sit beside it there,
# so rebuilding or cleaning the build tree never touches them.
install: build
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	@bash scripts/desktop-integration.sh install "$(PREFIX)" "$(BUILD_DIR)"

# The desktop menu's entry, also in the session's autostart: the program then
# greets you at every login. no-autostart takes it out again.
autostart: install
	@bash scripts/desktop-integration.sh autostart

no-autostart:
	@bash scripts/desktop-integration.sh no-autostart

run: install
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "quendaris: no display (DISPLAY and WAYLAND_DISPLAY are unset)."; \
	  echo "Installed in $(PREFIX); start $(PREFIX)/quendaris from a desktop session."; \
	  exit 1; \
	fi
	cd "$(PREFIX)" && ./quendaris

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/quendaris-bench
	$(BUILD_DIR)/bench/quendaris-bench-ui

clean:
	rm -rf $(BUILD_DIR)
