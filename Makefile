# Entry points. Each installs what is missing first (Debian 12, as root or
# through sudo), then builds with CMake.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TEST := build/test
PACKAGE := build/package

.PHONY: run test bench build package install setup clean tables windows windows-test

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

run: build
	@bash scripts/run.sh $(RELEASE)

test: setup
	@cmake -S . -B $(TEST) -DCMAKE_BUILD_TYPE=Debug -DCORVINA_TESTS=ON -DCORVINA_WERROR=ON \
	  -DCORVINA_SANITIZE=ON >/dev/null
	@cmake --build $(TEST) -j $(JOBS)
	@cd $(TEST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@JOBS=$(JOBS) bash scripts/windows-tests.sh $(TEST)/src/cli/corvina-extract

# Writes the case and code-page tables (src/core/text/generated) anew from
# this system's ICU and iconv; the test suite fails while they are stale.
TABLES := build/tables
tables: setup
	@cmake -S . -B $(TABLES) -DCORVINA_TESTS=ON >/dev/null
	@cmake --build $(TABLES) -j $(JOBS) --target tables

bench:
	@bash scripts/setup.sh --bench
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCORVINA_BENCH=ON >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@bash bench/run.sh $(RELEASE)

# The Debian package, built with Debian's hardening flags in a folder of its
# own, then checked by lintian (which must report no errors).
package:
	@bash scripts/setup.sh --package
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  cmake -S . -B $(PACKAGE) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(PACKAGE) -j $(JOBS)
	@rm -f $(PACKAGE)/package/*.deb
	@cd $(PACKAGE) && cpack >/dev/null
	@lintian --fail-on error $(PACKAGE)/package/*.deb
	@ls $(PACKAGE)/package/*.deb

# corvina.exe (the window) and corvina-extract.exe for 64-bit Windows, cross-built with mingw-w64 and
# linked statically (one .exe, no DLL), and the zip handed out with it.
WINDOWS := build/windows
windows: setup
	@cmake -S . -B $(WINDOWS) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake >/dev/null
	@cmake --build $(WINDOWS) -j $(JOBS) --target windows_zip
	@ls $(WINDOWS)/src/win32/corvina.exe $(WINDOWS)/src/cli/corvina-extract.exe $(WINDOWS)/*.zip

# The core and command-line tests cross-built for Windows and run under
# wine, and the .exe's output compared with the Linux build's. Not part of
# make test: a test run under wine now and then fails to start at all.
windows-test: setup
	@JOBS=$(JOBS) bash scripts/windows-tests.sh

# Installs the release build under PREFIX (default /usr/local).
PREFIX ?= /usr/local
install: build
	@cmake --install $(RELEASE) --prefix "$(PREFIX)"

clean:
	rm -rf build
