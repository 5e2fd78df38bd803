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

# The libjpeg-turbo for Windows is built once and cached; its prefix is looked
# up again at every configure, so a new Debian version replaces the old one.
windows:
	@jpeg_root=$$(JOBS=$(JOBS) scripts/build-libjpeg-win32) && \
	  cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DJPEG_ROOT="$$jpeg_root" -UJPEG_INCLUDE_DIR -U'JPEG_LIBRARY*' >/dev/null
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
	@$(MAKE) --no-print-directory build
	@scripts/bench

clean:
	rm -rf build
