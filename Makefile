# The two set-up commands (make run, make test) and the developer targets.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
BENCH_BUILD := build-bench
RELEASE_BUILD := build-release
PREFIX ?= /usr/local
DESTDIR ?=

SHELL := /bin/bash

.PHONY: all deps build run install test test-plain test-asan test-release bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Installs under PREFIX (default /usr/local), staged under DESTDIR when given. BUILD names
# the build tree to install from; it is configured (like "build") when it is new.
install: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

SAMPLE := $(BUILD)/sample/sample.pkt

# Builds (if needed) and opens the bundled sample packet.
run: build $(SAMPLE)
	$(BUILD)/bin/satchel $(SAMPLE)

$(SAMPLE): scripts/make-sample-packet.py
	@mkdir -p $(dir $@)
	python3 scripts/make-sample-packet.py $@

# Every test twice: a plain build, then under AddressSanitizer and UBSan; then the release
# build as packagers make it, with GCC.
test: deps
	$(MAKE) --no-print-directory test-plain
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-release

test-plain:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSATCHEL_SANITIZE=ON -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

test-release:
	CC=gcc CXX=g++ cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	bash tests/install/check_install.sh $(RELEASE_BUILD)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSATCHEL_TESTS=OFF -DSATCHEL_BENCH=ON -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD)/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done
	@set -e; for s in bench/*_bench.sh; do [ -f "$$s" ] || continue; echo "== $$s"; BUILD_DIR=$(BENCH_BUILD) bash "$$s"; done

# Each fuzz target runs for FUZZ_SECONDS, its seeds and regression inputs first; every target
# runs, and any finding fails the whole run at the end.
fuzz:
	@bash scripts/install-deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATCHEL_FUZZ=ON -DSATCHEL_WERROR=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@failed=; for f in $(FUZZ_BUILD)/fuzz/*_fuzz; do [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); mkdir -p fuzz-corpus/$$name $(FUZZ_BUILD)/findings; echo "== $$name"; \
	  seeds=fuzz/corpus/$$name; [ -d $$seeds ] || seeds=; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$name- fuzz-corpus/$$name $$seeds \
	    || failed="$$failed $$name"; done; \
	if [ -n "$$failed" ]; then \
	  echo "Fuzz findings in:$$failed (inputs in $(FUZZ_BUILD)/findings/)"; exit 1; fi; \
	echo "All fuzz targets ran clean."

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(RELEASE_BUILD)
