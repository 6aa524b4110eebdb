#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same suite under ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
# Stands alone on a fresh machine: installs what the build and the tests need first.
bash scripts/setup.sh
JOBS=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS" --timeout 300 -LE web)
}
echo "== build and test (release with assertions)"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DMINDLOFT_SANITIZE=ON
FUZZ_SECONDS=${MINDLOFT_FUZZ_SECONDS:-20}
echo "== fuzz targets: libFuzzer with ASan + UBSan, ${FUZZ_SECONDS} s each"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DMINDLOFT_FUZZ=ON -DMINDLOFT_FUZZ_SECONDS="$FUZZ_SECONDS" >/dev/null
cmake --build build-fuzz -j "$JOBS" --target fuzz_targets
(cd build-fuzz && ctest -L fuzz --output-on-failure -j "$JOBS")
echo "== the browser build: WebAssembly, played in headless Chromium against the native game"
MINDLOFT_JOBS="$JOBS" bash scripts/web.sh build
(cd build && ctest -L web --output-on-failure --timeout 900)
