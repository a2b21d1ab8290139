#!/usr/bin/env bash
# Sets up and builds the program in build/ as scripts/run.sh builds it (a
# normal optimised build), with the tests and the benchmarks on, and runs the
# whole test suite there: the build users run is the build the tests run.
# Then it builds the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own and runs it: any sanitizer
# report fails the run, and freed memory is filled so that a read of it shows.
# Last, the exchange file reader is fuzzed for a bounded time (clang with
# libFuzzer, the same sanitizers) in a third folder that builds only the core
# library, the fixtures and the target.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$here/scripts/setup.sh" "$here/build" -DVORLANE_TESTS=ON -DVORLANE_BENCHMARKS=ON -DVORLANE_FUZZ=OFF \
  -DVORLANE_SANITIZE=OFF
(cd "$here/build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

checked="$here/build-checked"
werror=()
[ "${CI:-}" = "true" ] && werror=(-DVORLANE_WERROR=ON)
cmake -S "$here" -B "$checked" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${werror[@]}" \
  -DVORLANE_SANITIZE=ON -DVORLANE_BENCHMARKS=OFF -DVORLANE_SHARED_LIBS=ON
cmake --build "$checked" --parallel

# max_free_fill_size: freed blocks are overwritten (free_fill_byte, 0x55 by
# default) up to that size, so a view kept into a freed buffer reads rubbish
# even where the read itself happens in code the sanitizer does not watch.
# suppressions: faults inside system libraries the tests pass through, each
# with its reason (tests/sanitizer.supp).
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1:max_free_fill_size=1048576:suppressions=$here/tests/sanitizer.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd "$checked" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

fuzz="$here/build-fuzz"
CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" \
  -DVORLANE_SANITIZE=ON -DVORLANE_FUZZ=ON -DVORLANE_TESTS=OFF -DVORLANE_BENCHMARKS=OFF
cmake --build "$fuzz" --parallel --target fuzz_exchangereader
(cd "$fuzz" && ctest --output-on-failure --timeout 900)
