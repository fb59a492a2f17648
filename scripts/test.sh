#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with warnings as errors,
# runs all tests, fuzzes the file readers for a bounded time, runs all tests again under
# AddressSanitizer and UBSan, then cross-builds the Windows programs and tests them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/deps.sh

echo "== formatting"
mapfile -t sources < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find common viewer converter tests bench fuzz -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror "${sources[@]}"

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLIVO_WERROR=ON
cmake --build build -j "$jobs"
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== fuzzing (bounded)"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABLIVO_WERROR=ON \
    -DTABLIVO_SANITIZE=ON -DTABLIVO_FUZZ=ON -DTABLIVO_TESTS=OFF
fuzz_seconds=${FUZZ_SECONDS:-20}
for seeds in tests/data/fuzz/*/; do
    name=$(basename "$seeds")
    cmake --build build-fuzz --target "fuzz_$name" -j "$jobs"
    work=$(mktemp -d)
    cp "$seeds"* "$work/"
    echo "-- fuzz_$name for ${fuzz_seconds}s"
    ./build-fuzz/fuzz/"fuzz_$name" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$work" > "$work.log" 2>&1 || { tail -n 60 "$work.log"; exit 1; }
    tail -n 3 "$work.log"
    rm -rf "$work" "$work.log"
done
echo "fuzzing: no crash, no sanitizer report"

echo "== build with sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTABLIVO_WERROR=ON -DTABLIVO_SANITIZE=ON
cmake --build build-asan -j "$jobs"
echo "== tests with sanitizers"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The Windows programs: cross build with MinGW-w64 (Qt for Windows built once into a cache),
# the tests under Wine, the .zip and its programs. TABLIVO_TEST_WINDOWS=0 leaves them out.
if [ "${TABLIVO_TEST_WINDOWS:-1}" != 0 ]; then
    echo "== Windows"
    bash scripts/test-win.sh
fi
