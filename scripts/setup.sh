#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Idempotent: quiet when every package is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git python3 clang libclang-rt-14-dev lld
  libeigen3-dev nlohmann-json3-dev libfmt-dev libkissfft-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libglib2.0-dev-bin libwebkit2gtk-4.1-dev libsoup-3.0-dev webkit2gtk-driver
  libbrotli-dev libcurl4-openssl-dev libsodium-dev
  libfreetype-dev libharfbuzz-dev zlib1g-dev libpng-dev
  poppler-utils qpdf sox xvfb xauth x11-utils dbus-x11 at-spi2-core chromium nodejs
  openssl minisign e2fsprogs
)
# The machine's Node.js ships its own npm; Debian's npm package would conflict with it.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -f web/package-lock.json ]; then
  stamp=web/node_modules/.package-lock.json
  if [ ! -f "$stamp" ] || [ web/package-lock.json -nt "$stamp" ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
