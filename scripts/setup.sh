#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, then configures and builds.
# Usage: scripts/setup.sh [build folder [CMake options...]]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
[ $# -gt 0 ] && shift

# A build folder or program folder made by another user (root, say) cannot
# be rebuilt or run by this one: say so plainly before anything is done.
for dir in "$build" "$build/bin"; do
  if [ -e "$dir" ] && [ "$(stat -c %u "$dir")" != "$(id -u)" ]; then
    owner="$(stat -c %U "$dir")"
    echo "$dir belongs to the user $owner, not to you ($(id -un)): run this command as $owner." >&2
    exit 1
  fi
done

packages=(
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libsqlite3-dev libcurl4-openssl-dev libsodium-dev libbenchmark-dev
  xvfb xauth openbox xdotool imagemagick poppler-utils fonts-dejavu-core
  python3-aiosmtpd python3-pyftpdlib openssl libxcb-damage0-dev libxcb-xtest0-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # Installing packages needs root: as root apt-get runs as it is, otherwise
  # through sudo (which may ask for the user's password).
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and sudo is not on this machine. Become root (su -)," >&2
      echo "install them with the line below, then run this command again as yourself:" >&2
      echo "  apt-get update && apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "Installing the missing Debian packages (downloaded from the Debian archive): ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# CI=true turns warnings into errors. Otherwise the folder keeps what it was
# configured with (a new one reports warnings only): switching the flag
# changes every compile line, and so would rebuild everything after CI ran.
werror=()
[ "${CI:-}" = "true" ] && werror=(-DVORLANE_WERROR=ON)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" "$@"
cmake --build "$build" --parallel
