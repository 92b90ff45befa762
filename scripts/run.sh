#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The page first: the program embeds dist/ when it is built.
(cd web && npm run --silent build >/dev/null)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIBREL_TEST_SEAMS=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build -j "$(nproc)"
exec build/vibrel-sim "$@"
