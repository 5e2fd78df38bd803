# The front door: `make run` starts Korvane, `make test` runs every test.
JOBS ?= $(shell nproc)

.PHONY: all build linux windows deps test run bench clean

all: build

deps:
	@scripts/install-deps

build: linux windows

linux:
	@cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/linux -j $(JOBS)

windows:
	@cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DJPEG_ROOT="$$(scripts/build-libjpeg-win32)" >/dev/null
	@cmake --build build/windows -j $(JOBS)

test: deps
	@$(MAKE) --no-print-directory build
	@ctest --test-dir build/linux --output-on-failure -j $(JOBS)
	@ctest --test-dir build/windows --output-on-failure -j $(JOBS)

run: deps
	@$(MAKE) --no-print-directory linux
	@scripts/run

bench: deps
	@scripts/install-deps --bench
	@$(MAKE) --no-print-directory linux
	@scripts/bench

clean:
	rm -rf build
