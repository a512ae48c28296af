#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need, only when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6opengl6-dev libvulkan-dev
  qt6-websockets-dev qt6-httpserver-dev qt6-pdf-dev qt6-charts-dev qt6-svg-dev qt6-image-formats-plugins
  libsqlite3-dev libssl-dev libquazip1-qt6-dev libqrencode-dev qtkeychain-qt6-dev
  libbenchmark-dev libpq-dev postgresql postgresql-contrib
  fonts-dejavu-core fonts-symbola xvfb xauth poppler-utils zbar-tools g++-mingw-w64-x86-64-posix
  qt6-translations-l10n
)
# node and npm run the JavaScript client test: Debian's packages, unless both commands exist.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(nodejs npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q >/dev/null
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi
