#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# With SANITIZE=1 it does the same in an address + undefined-behaviour sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_TESTS=ON -DVANTOREL_BENCH=ON)
if [ "${SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DVANTOREL_SANITIZE=ON -DVANTOREL_TESTS=ON -DVANTOREL_BENCH=OFF)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" -j"$(nproc)" --output-on-failure --no-tests=error --timeout 600
