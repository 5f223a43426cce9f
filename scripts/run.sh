#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it (under Xvfb when there is no display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVORIS_BUILD_DIR:-$root/build-release}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORIS_BUILD_TESTS=OFF
cmake --build "$build"

# The program keeps its database and downloads in its working directory.
mkdir -p "$build/run"
cd "$build/run"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting HalvorisSoftware under Xvfb."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/src/HalvorisSoftware" "$@"
fi
exec "$build/src/HalvorisSoftware" "$@"
