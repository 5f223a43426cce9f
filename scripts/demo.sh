#!/usr/bin/env bash
# Installs what is missing, builds the test rigs and starts the program's window over simulated devices (a DSP
# dongle, a register dongle, a DAC/amplifier, the sound card and a Bluetooth earphone, and the loader and serial
# bootloader the dongles restart into for a firmware upgrade) and a fake cloud, under Xvfb when there is no display.
# Not part of the program: the demo lives with the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${HALVORIS_BUILD_DIR:-$root/build}"
port="${HALVORIS_DEMO_PORT:-18080}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORIS_WERROR=ON -DHALVORIS_BUILD_TESTS=ON
cmake --build "$build" --target halvoris_demo

# The demo keeps its database, schemes and downloads in a folder of its own; every cloud address, game pictures
# included, points at the fake cloud.
mkdir -p "$build/demo-run"
cd "$build/demo-run"
export HALVORIS_API_BASE_URL="http://127.0.0.1:$port/api/"
export HALVORIS_FILE_BASE_URL="http://127.0.0.1:$port/files/"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the demo under Xvfb."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/tests/demo/halvoris_demo" "$@"
fi
exec "$build/tests/demo/halvoris_demo" "$@"
