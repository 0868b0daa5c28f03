# make and make install build and install; they never run the package manager. The set-up
# commands make run and make test first install what a fresh Debian machine lacks
# (scripts/install-deps.sh), as do make bench and make fuzz.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
PACKAGE_BUILD := build-package
PREFIX ?= /usr/local
DESTDIR ?=

SHELL := /bin/bash

# The project's own builds treat warnings as errors.
CONFIGURE := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATCHEL_WERROR=ON
# A build tree that make or make install starts builds no tests (they need more packages);
# one that make test has made keeps building them.
new_tree = $(if $(wildcard $(1)/CMakeCache.txt),,$(CONFIGURE) -DBUILD_TESTING=OFF)
# The tests of make test fail, rather than skip, when a shared fixture is missing.
TESTING := -DBUILD_TESTING=ON -DSATCHEL_REQUIRE_FIXTURES=ON

.PHONY: all deps build run install uninstall test test-plain test-asan test-package bench fuzz clean

all: build

# What building needs; scripts/install-deps.sh names the other groups.
deps:
	@bash scripts/install-deps.sh build

build:
	cmake -S . -B $(BUILD) $(call new_tree,$(BUILD)) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Installs under PREFIX (default /usr/local; the library directory follows GNUInstallDirs),
# staged under DESTDIR when given. BUILD names the build tree to install from; it is
# configured (like "build") when it is new. Installed by root for real (no DESTDIR), the
# dynamic linker's cache is brought up to date, so programs of other builds find the library
# at once.
install:
	cmake -S . -B $(BUILD) $(call new_tree,$(BUILD)) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)
	@$(update_linker_cache)

# Removes every file make install put under the same PREFIX and DESTDIR from BUILD.
uninstall:
	cmake -S . -B $(BUILD) $(call new_tree,$(BUILD)) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	bash scripts/uninstall.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"
	@$(update_linker_cache)

update_linker_cache = if [ -z "$(DESTDIR)" ] && [ "$$(id -u)" = 0 ]; then \
	  PATH="$$PATH:/usr/sbin:/sbin" ldconfig; fi

SAMPLE := $(BUILD)/sample/sample.pkt

# Builds (if needed) and opens the bundled sample packet.
run:
	@bash scripts/install-deps.sh build run
	$(MAKE) --no-print-directory build $(SAMPLE)
	$(BUILD)/bin/satchel $(SAMPLE)

$(SAMPLE): scripts/make-sample-packet.py
	@mkdir -p $(dir $@)
	python3 scripts/make-sample-packet.py $@

# Every test twice: a plain build, then under AddressSanitizer and UBSan; then the Debian
# packages as a distribution builds them, checked with lintian and as installed.
test:
	@bash scripts/install-deps.sh build test package
	$(MAKE) --no-print-directory test-plain
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-package

# Also installs the plain build with make install and uses the installation.
test-plain:
	cmake -S . -B $(BUILD) $(CONFIGURE) $(TESTING) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	SATCHEL_REQUIRE_FIXTURES=1 bash tests/install/check_install.sh $(BUILD)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSATCHEL_SANITIZE=ON -DSATCHEL_WERROR=ON \
	  $(TESTING) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The packages from a copy of this tree, built by GCC at -O3 with Debian's hardening flags
# and warnings as errors.
test-package:
	SATCHEL_REQUIRE_FIXTURES=1 JOBS=$(JOBS) bash tests/install/check_package.sh $(PACKAGE_BUILD)

bench:
	@bash scripts/install-deps.sh build bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSATCHEL_BENCH=ON -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD)/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done
	@set -e; for s in bench/*_bench.sh; do [ -f "$$s" ] || continue; echo "== $$s"; BUILD_DIR=$(BENCH_BUILD) bash "$$s"; done

# Each fuzz target runs for FUZZ_SECONDS, its seeds and regression inputs first; every target
# runs, and any finding fails the whole run at the end.
fuzz:
	@bash scripts/install-deps.sh build fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATCHEL_FUZZ=ON -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@failed=; for f in $(FUZZ_BUILD)/fuzz/*_fuzz; do [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); corpus=$(FUZZ_BUILD)/corpus/$$name; \
	  mkdir -p $$corpus $(FUZZ_BUILD)/findings; echo "== $$name"; \
	  seeds=fuzz/corpus/$$name; [ -d $$seeds ] || seeds=; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$name- $$corpus $$seeds \
	    || failed="$$failed $$name"; done; \
	if [ -n "$$failed" ]; then \
	  echo "Fuzz findings in:$$failed (inputs in $(FUZZ_BUILD)/findings/)"; exit 1; fi; \
	echo "All fuzz targets ran clean."

# (fuzz-corpus/ is where older trees kept the fuzzers' corpus.)
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) fuzz-corpus
