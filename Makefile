# A thin front for the CMake presets.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CXX_FILES = $(shell find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' -o -name '*.inl' \) -print)
DEMO = build/release/showcase

build = cmake --preset $(1) && cmake --build --preset $(1) -j $(JOBS)
check = $(call build,$(1)) && ctest --preset $(1) -j $(JOBS)

.PHONY: all packages demo test sanitize package-check bench fuzz format format-check clean

all:
	$(call build,release)

packages:
	@scripts/install-packages

demo: packages
	$(call build,release) --target zandel-showcase zandel-play
	build/release/bin/zandel-showcase $(DEMO).zdl $(DEMO).png
	@echo
	@echo "The picture is $(DEMO).png"
	@echo "For another frame: build/release/bin/zandel-play --frames 20 --png frame.png $(DEMO).zdl"

test: packages
	$(call check,release)

sanitize: packages
	$(call check,asan)
	$(call check,tsan)

package-check: demo
	scripts/check-package build/release $(DEMO).zdl

bench: packages
	$(call build,release) --target zandel-bench zandel-backend-bench
	build/release/bin/zandel-bench $(BENCH_FLAGS)
	build/release/bin/zandel-backend-bench $(BENCH_FLAGS)
	__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent build/release/bin/zandel-backend-bench $(BENCH_FLAGS)

fuzz: packages
	$(call build,fuzz)
	fuzz/run build/fuzz $(FUZZ_SECONDS) $(JOBS) $(FUZZ_TARGETS)

format: packages
	@clang-format -i $(CXX_FILES)

format-check: packages
	@clang-format --dry-run --Werror $(CXX_FILES)

clean:
	rm -rf build
