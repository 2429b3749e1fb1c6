#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each of them.
#
#   scripts/fuzz.sh                 a short smoke run of every target (CI)
#   scripts/fuzz.sh 600             every target for 600 seconds
#   scripts/fuzz.sh 3600 fuzz_store_file fuzz_script    only those, an hour each
#
# Each target starts from its seeds in fuzz/corpus/<name without fuzz_>/ (when there are
# any) and keeps what it finds in build-fuzz/corpus/<target>/; a crash is written to
# build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_FUZZ=ON \
  -DVANTOREL_TESTS=OFF -DVANTOREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p build-fuzz/findings
status=0
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  mkdir -p "$corpus"
  seeds="fuzz/corpus/${t#fuzz_}"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  if "build-fuzz/$t" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
       -artifact_prefix=build-fuzz/findings/"$t"- "$corpus" >"build-fuzz/$t.log" 2>&1; then
    echo "$t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "build-fuzz/$t.log")"
  else
    echo "$t: FAILED, see build-fuzz/$t.log and build-fuzz/findings/" >&2
    tail -30 "build-fuzz/$t.log" >&2
    status=1
  fi
done
exit $status
