# Quick start: `make demo` and `make test` each set up a fresh machine first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_FONT ?= /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# The whole suite under the address and undefined-behaviour sanitizers (g++).
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS = -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Leaks inside the image library's own code are not ours to fix (see the
# suppressions file); matching them needs the full stack through the library.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer-suppressions.txt:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: setup build test test-sanitize demo clean

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

demo: build
	mkdir -p demo
	cd demo && ../$(BUILD_DIR)/glyphkiln "$$(realpath --relative-to=. $(DEMO_FONT))"
	$(BUILD_DIR)/glyphkiln-inspect demo/DejaVu_Sans
	$(BUILD_DIR)/glyphkiln-inspect --preview demo/preview.png demo/DejaVu_Sans

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) demo
