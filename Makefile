# Quick start: `make demo` and `make test` each set up a fresh machine first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO_FONT ?= /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# `make install` puts the tools, stripped, in $(DESTDIR)$(PREFIX)/bin and their
# manual pages in $(DESTDIR)$(PREFIX)/share/man/man1; `make uninstall` with the
# same DESTDIR removes exactly the files the last install wrote, as listed in
# its manifest.
PREFIX ?= /usr/local
DESTDIR ?=

# The whole suite under the address and undefined-behaviour sanitizers (g++).
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS = -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Leaks inside the image library's own code are not ours to fix (see the
# suppressions file); matching them needs the full stack through the library.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer-suppressions.txt:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The fuzzers (clang, libFuzzer), each run for FUZZ_SECONDS with one job.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
FUZZ_SEEDS = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
	/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf \
	/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf \
	/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1 \
	/usr/share/fonts/X11/Type1/StandardSymbolsPS.pfb \
	/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz \
	/usr/share/fonts/X11/misc/micro.pcf.gz

# The Windows programs, cross-built with mingw-w64 against FreeType, zlib and
# libzip built from Debian's sources (scripts/build-windows-deps), packed into
# dist/; their end-to-end tests run under Wine.
WINDOWS_DIR ?= build-windows/build
WINE_ENV = WINEDEBUG=-all WINEPREFIX=$(CURDIR)/build-windows/wine WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=

.PHONY: setup configure build tools test test-sanitize fuzz demo install uninstall clean windows test-windows

setup:
	@bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

# Everything, tests included.
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The converter and the inspector alone, for the demo.
tools: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target glyphkiln glyphkiln-inspect

# The three tools, for the installation.
install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target glyphkiln glyphkiln-inspect glyphkiln-edit
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST="$(BUILD_DIR)/install_manifest.txt" -P scripts/uninstall.cmake

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# Every fuzzer runs for FUZZ_SECONDS, one after another with one job each: the
# font fuzzer (inputs in $(FUZZ_DIR)/corpus) and one per reader of untrusted
# files (inputs in $(FUZZ_DIR)/corpus-<reader>, seeded from tests/fuzz/seeds/<reader>
# and tests/fuzz/reader-regressions/<reader>).
# Crashing inputs go to $(FUZZ_DIR)/artifacts; the scratch files of a run live
# in $(FUZZ_DIR)/tmp and are removed after. Paths are absolute because the
# fuzzers work in scratch directories. All run even when one fails.
FUZZ_READERS = tga dds fontdata archive json
FUZZ_RUN = TMPDIR=$$PWD/tmp LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer-suppressions.txt:print_suppressions=0 \
	nice
FUZZ_OPTIONS = -max_total_time=$(FUZZ_SECONDS) -timeout=60 -rss_limit_mb=4096 -artifact_prefix=$$PWD/artifacts/
fuzz:
	@bash scripts/setup --fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DBUILD_TESTING=OFF -DGLYPHKILN_FUZZER=ON
	cmake --build $(FUZZ_DIR) --target glyphkiln_fuzzer $(addprefix glyphkiln_fuzz_,$(FUZZ_READERS)) -j $(JOBS)
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds $(FUZZ_DIR)/artifacts $(FUZZ_DIR)/tmp
	cp -u $(FUZZ_SEEDS) tests/fixtures/* $(FUZZ_DIR)/seeds/
	cd $(FUZZ_DIR) && status=0; \
		$(FUZZ_RUN) ./glyphkiln_fuzzer $(FUZZ_OPTIONS) $$PWD/corpus $$PWD/seeds $(CURDIR)/tests/fuzz/regressions \
		|| status=1; \
		for reader in $(FUZZ_READERS); do \
			mkdir -p corpus-$$reader tmp; \
			kept=$(CURDIR)/tests/fuzz/reader-regressions/$$reader; [ -d $$kept ] || kept=; \
			$(FUZZ_RUN) ./glyphkiln_fuzz_$$reader $(FUZZ_OPTIONS) $$PWD/corpus-$$reader \
				$(CURDIR)/tests/fuzz/seeds/$$reader $$kept || status=1; \
		done; \
		rm -rf tmp; exit $$status

windows:
	@bash scripts/setup --windows
	nice bash scripts/build-windows-deps
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	nice cmake --build $(WINDOWS_DIR) -j $(JOBS) --target glyphkiln glyphkiln-inspect glyphkiln-edit
	bash scripts/package-windows $(WINDOWS_DIR)

# The portable end-to-end tests of the Windows programs, under Wine: headless,
# in a Wine prefix of the build's own, with one wineserver for the whole run
# (without it each test waits seconds for Wine's server to exit).
test-windows: windows
	nice cmake --build $(WINDOWS_DIR) -j $(JOBS)
	mkdir -p build-windows/wine
	$(WINE_ENV) /usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null || true # one may run already
	$(WINE_ENV) /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null
	cd $(WINDOWS_DIR) && $(WINE_ENV) ctest --output-on-failure -j $(JOBS); \
		status=$$?; $(WINE_ENV) /usr/lib/wine/wineserver -k; exit $$status

demo: tools
	mkdir -p demo
	$(BUILD_DIR)/glyphkiln $(DEMO_FONT) -modDir demo/base -textureFormat tga -textureFormat dds
	$(BUILD_DIR)/glyphkiln $(DEMO_FONT) -pk4 demo/zz_demo.pk4 -textureFormat tga -textureFormat dds
	$(BUILD_DIR)/glyphkiln-inspect demo/base --font dejavu_sans
	$(BUILD_DIR)/glyphkiln-inspect demo/zz_demo.pk4 --font dejavu_sans
	$(BUILD_DIR)/glyphkiln-inspect --preview demo/preview.png demo/base --font dejavu_sans
	$(BUILD_DIR)/glyphkiln $(DEMO_FONT) -target bfg -modDir demo/base
	$(BUILD_DIR)/glyphkiln-inspect demo/base --font dejavu_sans --engine bfg

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) build-windows dist demo
