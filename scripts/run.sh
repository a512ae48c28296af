#!/usr/bin/env bash
# Sets up, builds and starts the program, with the local backend stand-in in front of it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
# SORVIA_STANDIN=0 leaves the backend to the environment file (e.g. a hosted project).
# Only what runs is built: the tests and benchmarks are scripts/test.sh's business.
targets="sorvia_app"
[ "${SORVIA_STANDIN:-1}" = "1" ] && targets="$targets sorvia_standin"
BUILD_TARGETS="${BUILD_TARGETS:-$targets}" bash scripts/build.sh
if [ "${SORVIA_STANDIN:-1}" = "1" ]; then
  # The stand-in keeps running after the program ends; stop it with: scripts/backend.sh stop
  SORVIA_STANDIN_CLIENT_ENV="$PWD/$BUILD_DIR/data/assets/.env" bash scripts/backend.sh start
  state="${SORVIA_STANDIN_STATE:-$BUILD_DIR/standin}"
  SUPABASE_URL="$(sed -n 's/^SUPABASE_URL=//p' "$state/client.env")"
  SUPABASE_ANON_KEY="$(sed -n 's/^SUPABASE_ANON_KEY=//p' "$state/client.env")"
  export SUPABASE_URL SUPABASE_ANON_KEY
fi
exec "$BUILD_DIR/sorvia_app" "$@"
