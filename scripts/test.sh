#!/usr/bin/env bash
# Sets up and builds the program with the benchmarks, then builds the whole
# test suite with AddressSanitizer and UndefinedBehaviorSanitizer in a folder
# of its own and runs it: any sanitizer report fails the run. Last, the exchange file reader
# is fuzzed for a bounded time (clang with libFuzzer, the same sanitizers) in a
# third folder that builds only the core library, the fixtures and the target.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build" -DVORLANE_TESTS=OFF -DVORLANE_BENCHMARKS=ON

checked="$here/build-checked"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$here" -B "$checked" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=$werror \
  -DVORLANE_SANITIZE=ON -DVORLANE_BENCHMARKS=OFF
cmake --build "$checked" --parallel

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd "$checked" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

fuzz="$here/build-fuzz"
CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_WERROR=$werror \
  -DVORLANE_SANITIZE=ON -DVORLANE_FUZZ=ON -DVORLANE_TESTS=OFF -DVORLANE_BENCHMARKS=OFF
cmake --build "$fuzz" --parallel --target fuzz_exchangereader
(cd "$fuzz" && ctest --output-on-failure --timeout 900)
