#!/usr/bin/env bash
# Installs everything the project needs from Debian's packages. Idempotent: does nothing when all is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5serialport5-dev qtconnectivity5-dev
  qttools5-dev qttools5-dev-tools libqt5svg5-dev qttranslations5-l10n
  libhidapi-dev libusb-dev libfontconfig-dev libqcustomplot-dev libeasyloggingpp-dev libsimpleini-dev
  fonts-noto-cjk fonts-noto-cjk-extra fonttools xvfb xauth x11-utils libxcb1-dev libxcb-damage0-dev desktop-file-utils
  twm xfonts-base
  libbenchmark-dev googletest openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
