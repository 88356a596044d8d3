# Entry points. Each installs what is missing first (Debian 12, as root or
# through sudo), then builds with CMake.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TEST := build/test

.PHONY: run test bench build setup clean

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

bench:
	@bash scripts/setup.sh --bench
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DCORVINA_BENCH=ON >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)
	@bash bench/run.sh $(RELEASE)

clean:
	rm -rf build
