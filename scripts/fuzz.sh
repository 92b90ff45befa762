#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (30 s unless told otherwise), seeded with the test fixtures; "build" as the
# argument builds them only. A crash, a sanitizer report, a leak or a slow
# input fails the run and keeps the input under build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

# The fuzz target is built from the physics sources alone: the tree needs
# neither the desktop stack nor the benchmarks.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIBREL_FUZZ=ON -DVIBREL_PHYSICS_ONLY=ON -DVIBREL_BENCH=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build-fuzz --target step_reader_fuzz >/dev/null
[ "$seconds" = build ] && exit 0

corpus=build-fuzz/corpus/step_reader
mkdir -p "$corpus"
if ! (cd build-fuzz && ./physics/step_reader_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
        -print_final_stats=1 "corpus/step_reader" ../physics/step/testdata > step_reader_fuzz.log 2>&1); then
  tail -n 60 build-fuzz/step_reader_fuzz.log
  exit 1
fi
grep -E "stat::number_of_executed_units|stat::peak_rss_mb" build-fuzz/step_reader_fuzz.log || true
