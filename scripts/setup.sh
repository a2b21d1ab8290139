#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, then configures and builds.
# Usage: scripts/setup.sh [build folder [CMake options...]]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
[ $# -gt 0 ] && shift

# A build folder or program folder made by another user (root, say) cannot
# be rebuilt or run by this one: say so plainly before anything is done, and
# how to get it back. Only root can give files to another user; the owner
# can also remove the folder (the match data in build/bin/ goes with it).
me="$(id -un 2>/dev/null || id -u)"
for dir in "$build" "$build/bin"; do
  if [ -e "$dir" ] && [ "$(stat -c %u "$dir")" != "$(id -u)" ]; then
    owner="$(stat -c %U "$dir")"
    if [ "$(stat -c %u "$dir")" = 0 ]; then
      way="have root give it back to you with \"chown -R $me $build\""
    else
      way="have root give it to you with \"chown -R $me $build\", or have $owner remove $build"
    fi
    echo "$dir belongs to the user $owner, not to you ($me): $way, then run this command again as yourself." >&2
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
    # sudo only where this user may use it: at once (no password needed, or
    # one given a moment ago), or after the password typed on the terminal.
    # Without a terminal sudo is never asked to read one; a user sudo turns
    # away is told what to do as one on a machine without sudo.
    why=""
    if ! command -v sudo >/dev/null 2>&1; then
      why="sudo is not on this machine"
    elif ! sudo -n true >/dev/null 2>&1; then
      if ! { true </dev/tty; } 2>/dev/null; then
        why="sudo needs your password and there is no terminal to type it on"
      else
        echo "Installing the missing Debian packages needs root: sudo asks for your password." >&2
        sudo -v || why="sudo did not let you ($me) install them"
      fi
    fi
    if [ -n "$why" ]; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and $why. Become root (su -)," >&2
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
