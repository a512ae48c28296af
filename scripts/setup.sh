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
  qt6-translations-l10n locales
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

# The office's machines run pl_PL.UTF-8 and the suite runs under it; a few tests also compare
# the English and the Italian forms. Generated only when one is missing.
LOCALES=(pl_PL.UTF-8 en_US.UTF-8 it_IT.UTF-8)
have_locales=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
to_make=()
for l in "${LOCALES[@]}"; do
  key=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  grep -qx "$key" <<<"$have_locales" || to_make+=("$l")
done
if [ ${#to_make[@]} -gt 0 ]; then
  echo "setup: generating the locales ${to_make[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  for l in "${to_make[@]}"; do
    # Uncomment the locale's line in /etc/locale.gen, or add it when it is not there at all.
    if grep -qE "^# *${l//./\\.} UTF-8" /etc/locale.gen; then
      $SUDO sed -i -E "s/^# *(${l//./\\.} UTF-8)/\\1/" /etc/locale.gen
    elif ! grep -qE "^${l//./\\.} UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen >/dev/null
fi
