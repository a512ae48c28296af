#!/usr/bin/env bash
# Registers the program with this user's desktop for its own links ("pl.sorvia://…"), through
# which the Google sign-in comes back from the browser: a .desktop entry pointing at the
# program of this build, and the entry as the handler of the scheme.
#
#   scripts/register_link_handler.sh [path of sorvia_app]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="$(realpath "${1:-$ROOT/build/sorvia_app}")"
DIR="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$DIR"
sed "s|^Exec=.*|Exec=\"$BIN\" %u|" "$ROOT/runner/resources/sorvia_app.desktop" > "$DIR/sorvia_app.desktop"
if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$DIR" || true; fi
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default sorvia_app.desktop x-scheme-handler/pl.sorvia
else
  echo "xdg-mime not found: set sorvia_app.desktop as the handler of x-scheme-handler/pl.sorvia by hand" >&2
fi
echo "registered: $DIR/sorvia_app.desktop"
