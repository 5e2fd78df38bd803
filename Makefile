# The front door: `make run` starts Korvane, `make test` runs every test.
JOBS ?= $(shell nproc)

.PHONY: all build linux linux-configure korvane windows sanitize deps test run bench package clean

# Both programs' packages go to one folder.
PACKAGES := $(CURDIR)/build/packages

all: build

deps:
	@scripts/install-deps

build: deps
	@$(MAKE) --no-print-directory linux windows

# korvane is built with Debian's hardening flags, as Debian builds its
# packages: fortified functions, stack protector, and a read-only relocation
# table bound at start.
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

linux: linux-configure
	@cmake --build build/linux -j $(JOBS)

# The Linux program alone, without the tests and benchmarks beside it.
korvane: linux-configure
	@cmake --build build/linux -j $(JOBS) --target korvane

linux-configure:
	@cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=Release -DKORVANE_PACKAGE_DIR=$(PACKAGES) \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null

# The libjpeg-turbo for Windows is built once and cached; its prefix is looked
# up again at every configure, so a new Debian version replaces the old one.
windows:
	@jpeg_root=$$(JOBS=$(JOBS) scripts/build-libjpeg-win32) && \
	  cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DJPEG_ROOT="$$jpeg_root" -UJPEG_INCLUDE_DIR -U'JPEG_LIBRARY*' \
	  -DKORVANE_PACKAGE_DIR=$(PACKAGES) >/dev/null
	@cmake --build build/windows -j $(JOBS)

# The program's code and its tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, only what those tests run. Unoptimised, with
# only the line tables the reports need: it builds in half the time, and
# GCC's -Wmaybe-uninitialized, which the sanitizers' checks set off inside
# libstdc++ when optimising, stays quiet.
SANITIZED_TARGETS := core_tests sim_tests flow_tests jpeg_tests qt_backend_test korvane sni_watcher

sanitize:
	@cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
	  -DKORVANE_SANITIZE=ON >/dev/null
	@cmake --build build/sanitize -j $(JOBS) --target $(SANITIZED_TARGETS)

test: build
	@$(MAKE) --no-print-directory sanitize
	@ctest --test-dir build/linux --output-on-failure -j $(JOBS)
	@ctest --test-dir build/windows --output-on-failure -j $(JOBS)
	@UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/sanitize --output-on-failure -j $(JOBS)

# Only what running korvane needs is installed and built.
run:
	@scripts/install-deps --run
	@$(MAKE) --no-print-directory korvane
	@scripts/run

# The Debian package, the Windows installer and the portable zip, in
# build/packages. The Debian source and binary packages are built from
# debian/ by dpkg-buildpackage, as a distribution builds them, in build/deb;
# its log is build/deb.log. On Debian 12, as root, the Debian 13 package too,
# built in the Debian 13 root (its libraries have Debian 13's names), in
# build/packages/debian13.
package: deps
	@$(MAKE) --no-print-directory windows
	@JOBS=$(JOBS) scripts/build-deb build/deb >build/deb.log 2>&1 || { tail -n 30 build/deb.log; exit 1; }
	@mkdir -p $(PACKAGES) && cp build/deb/korvane_*.deb $(PACKAGES)
	@if grep -qx 'VERSION_CODENAME=bookworm' /etc/os-release && [ "$$(id -u)" -eq 0 ]; then \
	  scripts/in-debian13-root build/debian13 sh -c 'JOBS=$(JOBS) exec scripts/build-deb build/deb' \
	    >build/deb13.log 2>&1 || { tail -n 30 build/deb13.log; exit 1; }; \
	  mkdir -p $(PACKAGES)/debian13 && cp build/debian13/deb/korvane_*.deb $(PACKAGES)/debian13; \
	fi
	@cmake --build build/windows --target windows_packages >/dev/null
	@ls build/packages

bench:
	@scripts/install-deps --bench
	@$(MAKE) --no-print-directory build
	@scripts/bench

clean:
	rm -rf build
