#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to vantorel.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vantorel
exec build/vantorel "$@"
