# The front door: `make run` starts Korvane, `make test` runs every test.
JOBS ?= $(shell nproc)

.PHONY: all build linux linux-configure korvane windows deps test run bench package clean

# Both programs' packages go to one folder.
PACKAGES := $(CURDIR)/build/packages

all: build

deps:
	@scripts/install-deps

build: deps
	@$(MAKE) --no-print-directory linux windows

linux: linux-configure
	@cmake --build build/linux -j $(JOBS)

# The Linux program alone, without the tests and benchmarks beside it.
korvane: linux-configure
	@cmake --build build/linux -j $(JOBS) --target korvane

linux-configure:
	@cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=Release -DKORVANE_PACKAGE_DIR=$(PACKAGES) >/dev/null

# The libjpeg-turbo for Windows is built once and cached; its prefix is looked
# up again at every configure, so a new Debian version replaces the old one.
windows:
	@jpeg_root=$$(JOBS=$(JOBS) scripts/build-libjpeg-win32) && \
	  cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DJPEG_ROOT="$$jpeg_root" -UJPEG_INCLUDE_DIR -U'JPEG_LIBRARY*' \
	  -DKORVANE_PACKAGE_DIR=$(PACKAGES) >/dev/null
	@cmake --build build/windows -j $(JOBS)

test: build
	@ctest --test-dir build/linux --output-on-failure -j $(JOBS)
	@ctest --test-dir build/windows --output-on-failure -j $(JOBS)

# Only what running korvane needs is installed and built.
run:
	@scripts/install-deps --run
	@$(MAKE) --no-print-directory korvane
	@scripts/run

# The Debian package, the Windows installer and the portable zip, in
# build/packages.
package: build
	@cmake --build build/linux --target package >/dev/null
	@cmake --build build/windows --target windows_packages >/dev/null
	@ls build/packages

bench:
	@scripts/install-deps --bench
	@$(MAKE) --no-print-directory build
	@scripts/bench

clean:
	rm -rf build
