#!/usr/bin/env bash
# Sets up, builds and starts Vorlane from its program folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build"
"$here/scripts/setup.sh" "$build"
cd "$build/bin"
exec ./vorlane "$@"
