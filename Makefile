# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= 2
CMAKE_FLAGS ?=
# libxlsxwriter as every Linux build folder here links it (cmake/Libraries.cmake), built once
# for all of them: this one, the sanitizers', the fuzzers' and the names' check's.
export PALVENOR_LINUX_LIBRARY_PREFIX ?= $(CURDIR)/$(BUILD_DIR)/libraries

.PHONY: all deps configure build run test check format-check test-sanitize fuzz bench package \
        windows test-windows arm64 test-arm64 web test-web clean

all: build

deps:
	@bash scripts/install-deps.sh

# The browser page the packages carry as well. `make package` and `make windows` build it
# (`make web`) and hand it over; everywhere else it is left out, so `make test` needs no web
# toolchain. `make test PACKAGE_WEB_PAGE=$PWD/build-web/palvenor.html` tests the package with it.
WEB_PAGE = $(CURDIR)/$(WEB_BUILD_DIR)/palvenor.html
PACKAGE_WEB_PAGE ?=

configure: deps
	@cmake -S . -B $(BUILD_DIR) "-DPALVENOR_WEB_PAGE=$(PACKAGE_WEB_PAGE)" $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	$(BUILD_DIR)/app/palvenor

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# The suite without the tests labelled slow (huge inputs, long soaks): for every change.
check: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS) -LE slow

# Fails if a tracked C, C++ or JavaScript file is not laid out as .clang-format or
# .prettierrc.json says, if a C++ name is not in the style of .clang-tidy (in the Windows and
# browser ports' files too once `make windows`/`make web` configured them), or if ESLint finds
# a fault in the JavaScript (eslint.config.mjs); changes nothing. Prettier and ESLint come
# from npm, pinned in package-lock.json.
format-check: deps
	@bash scripts/install-deps.sh --lint
	git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 -r clang-format --dry-run -Werror
	bash scripts/check-names.sh $(JOBS)
	npm ci --no-audit --no-fund --silent
	git ls-files -z '*.js' '*.mjs' | xargs -0 -r npx --no-install prettier --check
	git ls-files -z '*.js' '*.mjs' | xargs -0 -r npx --no-install eslint --max-warnings 0

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B build-asan -DPALVENOR_SANITIZE=ON -DPALVENOR_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-asan -j$(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(JOBS) -E '^package$$'

# Each fuzz target for FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
fuzz: deps
	bash tests/fuzz/run.sh $(FUZZ_SECONDS)

# The Debian package, with the browser page and its menu entry.
package: web
	@$(MAKE) --no-print-directory build PACKAGE_WEB_PAGE=$(WEB_PAGE)
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -G DEB -B $(BUILD_DIR)/package
	cp $(BUILD_DIR)/package/palvenor_*_$(shell dpkg --print-architecture).deb .

# The Windows edition, cross-built with mingw-w64: palvenor.exe (the window),
# palvenor-calc.exe and the browser page, packed as a zip and a per-user installer in the
# project root.
WINDOWS_BUILD_DIR ?= build-windows
# The cross builds optimise as the Linux one does (-O2), without its debug information: the
# Windows programs ship stripped, and neither is debugged on this machine.
CROSS_BUILD_TYPE := -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
WINDOWS_CMAKE_FLAGS ?= -DPALVENOR_BUILD_BENCH=OFF $(CROSS_BUILD_TYPE)
VERSION := $(shell awk '/^project/ && /VERSION/ { print $$3; exit }' CMakeLists.txt)
WINDOWS_PACKAGES := palvenor-$(VERSION)-windows-x64.zip palvenor-$(VERSION)-setup.exe
# Each cross build links the C libraries (cmake/Libraries.cmake) built for it from Debian's
# sources by scripts/build-libraries.sh, once: a machine may keep them elsewhere, e.g.
# `make windows WINDOWS_LIBRARY_PREFIX=/var/cache/palvenor/windows`.
WINDOWS_LIBRARY_PREFIX ?= $(CURDIR)/$(WINDOWS_BUILD_DIR)/libraries

# The window's pictures are rendered for Windows by the Linux build's render_svg.
windows: configure web
	@bash scripts/install-deps.sh --windows
	@JOBS=$(JOBS) bash scripts/build-libraries.sh windows $(WINDOWS_LIBRARY_PREFIX)
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target render_svg
	@cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DPALVENOR_RENDER_SVG=$(CURDIR)/$(BUILD_DIR)/render_svg "-DPALVENOR_WEB_PAGE=$(WEB_PAGE)" \
	  -DPALVENOR_LIBRARY_PREFIX=$(WINDOWS_LIBRARY_PREFIX) $(WINDOWS_CMAKE_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_BUILD_DIR) -j$(JOBS)
	@cmake --build $(WINDOWS_BUILD_DIR) --target windows_packages
	cp $(addprefix $(WINDOWS_BUILD_DIR)/,$(WINDOWS_PACKAGES)) .

# Its test suites under Wine, the installer, the window (under Xvfb), and palvenor-calc.exe
# against the Linux one. Then, as the page is there now, the Debian package with it: its
# menu entry and the installed page.
test-windows: windows configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target palvenor-calc
	@cmake $(WINDOWS_BUILD_DIR) -DPALVENOR_LINUX_CALC=$(CURDIR)/$(BUILD_DIR)/cli/palvenor-calc >/dev/null
	@# The Wine prefix first: making it takes longer than listing a suite's tests may.
	@. tests/windows/wine_env.sh
	cd $(WINDOWS_BUILD_DIR) && ctest --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory build PACKAGE_WEB_PAGE=$(WEB_PAGE)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '^package$$'

# The core and palvenor-calc for 64-bit ARM Linux, cross-built with Debian's aarch64 compilers
# into build-arm64 (no window: Qt stays on x86-64).
ARM64_BUILD_DIR ?= build-arm64
ARM64_CMAKE_FLAGS ?= -DPALVENOR_BUILD_GUI=OFF -DPALVENOR_BUILD_BENCH=OFF $(CROSS_BUILD_TYPE)
ARM64_LIBRARY_PREFIX ?= $(CURDIR)/$(ARM64_BUILD_DIR)/libraries

arm64:
	@bash scripts/install-deps.sh --arm64
	@JOBS=$(JOBS) bash scripts/build-libraries.sh arm64 $(ARM64_LIBRARY_PREFIX)
	@cmake -S . -B $(ARM64_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	  -DPALVENOR_LIBRARY_PREFIX=$(ARM64_LIBRARY_PREFIX) $(ARM64_CMAKE_FLAGS) >/dev/null
	@cmake --build $(ARM64_BUILD_DIR) -j$(JOBS)

# Its suites under qemu, and palvenor-calc against the x86-64 one. The tests labelled slow
# (inputs of many megabytes, in code that does not depend on the processor) take minutes
# under emulation and stay with `make test`.
test-arm64: arm64 configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target palvenor-calc
	@cmake $(ARM64_BUILD_DIR) -DPALVENOR_HOST_CALC=$(CURDIR)/$(BUILD_DIR)/cli/palvenor-calc >/dev/null
	cd $(ARM64_BUILD_DIR) && ctest --output-on-failure -j$(JOBS) -LE slow

# The browser edition: build-web/palvenor.html, one self-contained page (WebAssembly through
# Debian's emscripten, which needs NODE_PATH to find acorn; its prebuilt cache stays as it is).
WEB_BUILD_DIR ?= build-web
WEB_CMAKE_FLAGS ?= -DPALVENOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Release
WEB_ENV := NODE_PATH=/usr/share/nodejs
WEB_LIBRARY_PREFIX ?= $(CURDIR)/$(WEB_BUILD_DIR)/libraries

# Beside it, build-web/site/: the page to serve from a folder and install, with its manifest,
# icons (rendered by render_svg, built for this machine in build-web/tools) and service worker.
web:
	@bash scripts/install-deps.sh --web
	@$(WEB_ENV) JOBS=$(JOBS) bash scripts/build-libraries.sh web $(WEB_LIBRARY_PREFIX)
	@cmake -S res/tools -B $(WEB_BUILD_DIR)/tools >/dev/null
	@cmake --build $(WEB_BUILD_DIR)/tools -j$(JOBS)
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node) \
	  -DPALVENOR_RENDER_SVG=$(CURDIR)/$(WEB_BUILD_DIR)/tools/render_svg \
	  -DPALVENOR_LIBRARY_PREFIX=$(WEB_LIBRARY_PREFIX) $(WEB_CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j$(JOBS)
	@ls -l $(WEB_BUILD_DIR)/app/palvenor.html | awk '{ print "web: " $$NF " " $$5 " bytes" }'
	@cp $(WEB_BUILD_DIR)/app/palvenor.html $(WEB_BUILD_DIR)/palvenor.html
	@echo "web: $(WEB_BUILD_DIR)/site/ (to serve over http(s) and install)"

# The core suites compiled to WebAssembly under Node, then the page in headless Chromium and
# in headless Firefox (one test each: web_page_chromium, web_page_firefox).
test-web: web
	cd tests/web && npm ci --no-audit --no-fund --silent
	cd $(WEB_BUILD_DIR) && $(WEB_ENV) ctest --output-on-failure -j$(JOBS)

bench: build
	bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-lint $(WINDOWS_BUILD_DIR) $(WINDOWS_PACKAGES) $(ARM64_BUILD_DIR) $(WEB_BUILD_DIR)
