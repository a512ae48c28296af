#!/usr/bin/env bash
# The ground knows no room above it: app/core and app/data include no feature and no part of the
# program's composition, and no feature includes the composition.
set -euo pipefail
app="${1:?usage: one_way_dependencies.sh <app folder>}"
found=0
if grep -rnE '#include "(app/)?(features|wiring)/' "$app/core" "$app/data"; then
  echo "app/core and app/data must not include features or wiring (above)." >&2
  found=1
fi
if grep -rnE '#include "(app/)?wiring/' "$app/features"; then
  echo "features must not include the program's wiring (above)." >&2
  found=1
fi
exit "$found"
