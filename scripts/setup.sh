#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test ecocalc.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkgconf
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev
  libxlsxwriter-dev libminizip-dev poppler-utils
  fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
  python3 python3-markdown locales time
  xvfb xauth xclip xdotool x11-apps x11-utils openbox imagemagick libx11-dev libxdamage-dev
  clang libclang-rt-14-dev clang-format
  dpkg-dev file desktop-file-utils shared-mime-info lintian appstream
  emscripten node-acorn chromium
  g++-aarch64-linux-gnu qemu-user googletest
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
