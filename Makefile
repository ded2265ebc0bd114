# Quick start: `make demo` and `make test` each set up a fresh machine first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_FONT ?= /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

.PHONY: setup build test demo clean

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	mkdir -p demo
	cd demo && ../$(BUILD_DIR)/glyphkiln "$$(realpath --relative-to=. $(DEMO_FONT))"
	$(BUILD_DIR)/glyphkiln-inspect demo/DejaVu_Sans
	$(BUILD_DIR)/glyphkiln-inspect --preview demo/preview.png demo/DejaVu_Sans

clean:
	rm -rf $(BUILD_DIR) demo
