#!/usr/bin/env bash
# Sets up and builds the program, then builds the whole test suite with
# AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own and
# runs it: any sanitizer report fails the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build" -DVORLANE_TESTS=OFF

checked="$here/build-checked"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$here" -B "$checked" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLANE_WERROR=$werror \
  -DVORLANE_SANITIZE=ON -DVORLANE_BENCHMARKS=OFF
cmake --build "$checked" --parallel

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$checked"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
