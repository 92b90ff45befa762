#!/usr/bin/env bash
# Sets up the machine, builds every configuration and runs every test:
# the optimised build, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the back end's tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# The page: built into dist/, which the back end embeds. Its unit tests run
# beside the optimised build, since they and the page's build alone would
# leave a processor idle.
(cd web && npm run --silent build >/dev/null)
(cd web && npm test --silent) &
unit_tests=$!
trap 'kill "$unit_tests" 2>/dev/null || true' EXIT

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The sanitizer trees keep line tables alone as debug information: all that a
# report's stack prints, for a third less compile time than full -g. They
# replace the Debug configuration's own flags, whose -g would otherwise come
# last and win. The AddressSanitizer tree is optimised with -Og, which
# compiles in 40 % less time than -O1 for tests that run a sixth longer;
# ThreadSanitizer runs the back end's tests twice as long at -Og, so its tree
# keeps -O1.
asan_flags="-Og -g1"
tsan_flags="-O1 -g1"
# Each tree compiles its sources in batches of sixteen per file (the size is
# set in CMakeLists.txt): the heavy headers (Eigen, the JSON library,
# GoogleTest) are parsed and their templates compiled once per batch instead
# of once per file, which halves the build.
unity=-DCMAKE_UNITY_BUILD=ON
# The sanitizer trees link with lld, which links their test executables, large
# with the sanitizers' instrumentation, in a third of the time GNU ld takes.
lld=-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld

# The browser tests answer file dialogs through the host's test seam.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIBREL_WERROR=ON -DVIBREL_TEST_SEAMS=ON "$unity" >/dev/null
# The program and the tests first; the benchmarks, which no test runs, are
# compiled with the sanitizer trees below.
cmake --build build -j "$jobs" --target vibrel-sim vibrel_tests
wait "$unit_tests"

# The check that every file compiles alone, the sanitizer trees, the fuzz
# target and the benchmarks build in the background at the lowest priority
# while the optimised tests and then the page's tests run: those wait on the
# program and the browser at times, and the builds take the processor time
# they leave. Only what is run is built in the sanitizer trees: the test
# executables, not the program or the benchmarks. The five builds run side by
# side, so that none leaves a processor idle while its last, largest batch
# or its links finish alone.
build_sanitizer_trees() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$asan_flags" \
    -DVIBREL_SANITIZE=address,undefined -DVIBREL_BENCH=OFF -DVIBREL_WIDE_KERNELS=OFF -DVIBREL_WERROR=ON "$unity" "$lld"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$tsan_flags" \
    -DVIBREL_SANITIZE=thread -DVIBREL_BENCH=OFF -DVIBREL_WIDE_KERNELS=OFF -DVIBREL_WERROR=ON "$unity" "$lld"
  local builds=()
  # Every source and header compiled on its own, syntax only, with its
  # target's flags: the batches above would hide a missing include.
  python3 scripts/compile_alone.py build "$jobs" &
  builds+=($!)
  cmake --build build-asan -j "$jobs" --target vibrel_tests &
  builds+=($!)
  cmake --build build-tsan -j "$jobs" --target app_test shell_test &
  builds+=($!)
  bash scripts/fuzz.sh build &
  builds+=($!)
  cmake --build build -j "$jobs" &
  builds+=($!)
  local build
  for build in "${builds[@]}"; do
    wait "$build"
  done
}
# Its own process group, so that a failure here stops the whole build.
set -m
(renice -n 19 -p "$BASHPID" >/dev/null; build_sanitizer_trees) >build/sanitizer-trees.log 2>&1 &
sanitizer_builds=$!
set +m
trap 'kill -- -"$sanitizer_builds" 2>/dev/null || true' EXIT

ctest --test-dir build --output-on-failure -j "$jobs"

# The page in Chromium against the back end's browser host, then the real
# desktop window under Xvfb, driven by WebKitWebDriver.
(cd web && npm run --silent test:browser && npm run --silent test:desktop)

if ! wait "$sanitizer_builds"; then
  tail -n 60 build/sanitizer-trees.log
  exit 1
fi
# The untrusted-input parsers under libFuzzer for a short while, on one core,
# beside the sanitizer trees' tests.
bash scripts/fuzz.sh 30 &
fuzzing=$!
trap 'kill -- -"$sanitizer_builds" "$fuzzing" 2>/dev/null || true' EXIT

# The sanitizer trees' tests: every case under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the back end's threads (worker, tasks,
# searches) under ThreadSanitizer. Each executable runs once with all its
# cases, the largest (and longest) first: a process per case would pay the
# sanitizers' start-up and leak check over four hundred times, most of this
# phase's time.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
run_tests() {
  if (cd "$(dirname "$1")" && timeout 1200 "./$(basename "$1")" --gtest_brief=1) >"$1.log" 2>&1; then
    echo "$1: $(grep -oE '^\[  (PASSED|SKIPPED) +\] [0-9]+ tests?' "$1.log" | paste -sd ' ')"
    return 0
  fi
  echo "FAILED: $1"
  tail -n 100 "$1.log"
  return 1
}
export -f run_tests
{
  echo build-tsan/app/app_test
  find build-asan -name '*_test' -type f -executable -printf '%s %p\n' | sort -rn | cut -d ' ' -f 2
  echo build-tsan/shell/shell_test
} | xargs -P "$jobs" -n 1 bash -c 'run_tests "$0"'
wait "$fuzzing"
