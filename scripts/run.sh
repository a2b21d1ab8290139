#!/usr/bin/env bash
# Sets up, builds and starts Vorlane from its program folder. Only the
# program is built: tests, benchmarks, fuzz targets and the sanitizers are
# switched off here, whatever an earlier configuration of build/ chose.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
"$here/scripts/setup.sh" "$build" -DVORLANE_TESTS=OFF -DVORLANE_BENCHMARKS=OFF -DVORLANE_FUZZ=OFF \
  -DVORLANE_SANITIZE=OFF
cd "$build/bin"
exec ./vorlane "$@"
