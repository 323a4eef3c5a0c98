# The two commands a new user needs:
#   make run   install what is missing, build the suite, start it
#   make test  install what is missing, build the suite and the tests, run every test
# make build builds what make test runs, without running it.
# Installing: make install [PREFIX=...], make uninstall, make package (a .deb).
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DMORVELL_WERROR=ON
endif

.PHONY: run test build suite deps configure install-saver install uninstall package fuzz bench asan clean format

deps:
	@scripts/install-deps

# cmake runs only for a new build folder or changed arguments; after that
# ninja runs it again by itself whenever a CMake file changes. The arguments
# of the last run are kept beside the build, so a changed CMAKE_FLAGS or
# BUILD_TYPE still reaches the cache. Its own lines say what it is doing,
# as the first run takes a while.
export MORVELL_CONFIGURE_ARGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ] \
	    || [ "$$(cat $(BUILD_DIR)/.configure-args 2>/dev/null)" != "$$MORVELL_CONFIGURE_ARGS" ]; then \
	  echo "Configuring the build in $(BUILD_DIR)/ (cmake $$MORVELL_CONFIGURE_ARGS)"; \
	  rm -f $(BUILD_DIR)/.configure-args; \
	  cmake -S . -B $(BUILD_DIR) $(MORVELL_CONFIGURE_ARGS) \
	    && printf '%s\n' "$$MORVELL_CONFIGURE_ARGS" > $(BUILD_DIR)/.configure-args; \
	fi

# The suite alone: its programs, libraries and the files they ship with.
suite: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The suite and every test program with the helpers the tests start.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target all morvell_tests

# The screen saver goes where the designer and the album point the desktop at it.
install-saver: suite
	@scripts/install-saver $(BUILD_DIR)

run: suite install-saver
	@scripts/run-suite $(BUILD_DIR)

# The programs, their libraries and files into $(PREFIX)/lib/morvell, links in
# $(PREFIX)/bin, desktop entries, MIME type and icon in $(PREFIX)/share.
install: suite
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what the last install from this build folder wrote.
uninstall:
	@cmake -DMANIFEST=$(BUILD_DIR)/install_manifest.txt -P cmake/Uninstall.cmake

# A Debian package, morvell_<version>_<arch>.deb in this folder.
package: suite
	@cd $(BUILD_DIR) && cpack -G DEB

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# AddressSanitizer + UndefinedBehaviorSanitizer build of the tests.
asan:
	@$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_FLAGS="-DMORVELL_SANITIZE=ON"

fuzz: deps
	@scripts/run-fuzzers

bench: deps
	@scripts/run-bench $(ARGS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-asan build-fuzz build-bench
