#!/usr/bin/env bash
# Starts, stops or reports the local backend stand-in: a throw-away PostgreSQL cluster in a
# temporary folder with the schema of backend/sql/, and the gateway in front of it.
#
#   scripts/backend.sh start|stop|status
#
# Settings (environment):
#   SORVIA_STANDIN_STATE       folder for the run's state files (default build/standin)
#   SORVIA_STANDIN_BIN         the gateway executable (default build/backend/sorvia_standin)
#   SORVIA_STANDIN_LISTEN      address of the gateway (default 127.0.0.1:54321; port 0 = any free port)
#   SORVIA_STANDIN_SEED        1 = also apply backend/seed/*.sql (default 1)
#   SORVIA_STANDIN_CLIENT_ENV  an environment file of the program that receives SUPABASE_URL and SUPABASE_ANON_KEY
#   SORVIA_STANDIN_JWT_SECRET, SORVIA_STANDIN_JWT_EXPIRY, SORVIA_STANDIN_AUTOCONFIRM, SORVIA_STANDIN_LOCK_TTL,
#   SORVIA_STANDIN_SUPPORT_EMAIL, SORVIA_STANDIN_IDLE_TIMEOUT, SORVIA_STANDIN_BODY_TIMEOUT (seconds a request body
#   may take before it must keep up SORVIA_STANDIN_BODY_RATE bytes a second), SORVIA_STANDIN_SIGNUP_LIMIT (sign-ups
#   per address per minute), SORVIA_STANDIN_AGENT_SESSION_LIMIT (assistant sessions per user per minute),
#   SORVIA_STANDIN_AGENT_MESSAGE_LIMIT (assistant messages per user per minute, all sessions together),
#   SORVIA_STANDIN_BODIES_PER_ADDRESS and SORVIA_STANDIN_BODIES_TOTAL (request bodies being received at once from one
#   client address, and in all) are handed to the gateway.
# The state folder then holds client.env (SUPABASE_URL, SUPABASE_ANON_KEY, SORVIA_STANDIN_PGCONN).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
STATE="${SORVIA_STANDIN_STATE:-$BUILD_DIR/standin}"
BIN="${SORVIA_STANDIN_BIN:-$BUILD_DIR/backend/sorvia_standin}"
PGBIN="${SORVIA_PG_BIN:-/usr/lib/postgresql/15/bin}"
STATE_FILE="$STATE/state.env"

log() { echo "backend: $*" >&2; }

# PostgreSQL refuses to run as root: its programs then run as the postgres account.
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

random_text() { head -c "$1" /dev/urandom | base64 | tr -d '/+=\n'; }

read_state() {
  [ -f "$STATE_FILE" ] || return 1
  # shellcheck disable=SC1090
  . "$STATE_FILE"
}

gateway_alive() { [ -n "${GATEWAY_PID:-}" ] && kill -0 "$GATEWAY_PID" 2>/dev/null; }

cluster_alive() { [ -n "${CLUSTER_DIR:-}" ] && [ -f "$CLUSTER_DIR/pg/data/postmaster.pid" ] \
  && as_pg "$PGBIN/pg_ctl" -D "$CLUSTER_DIR/pg/data" status >/dev/null 2>&1; }

cmd_status() {
  if read_state && gateway_alive && cluster_alive; then
    echo "running: $SUPABASE_URL (database port $PG_PORT, gateway pid $GATEWAY_PID)"
    return 0
  fi
  echo "stopped"
  return 3
}

cmd_stop() {
  if ! read_state; then
    echo "stopped"
    return 0
  fi
  if gateway_alive; then
    kill "$GATEWAY_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do gateway_alive || break; sleep 0.1; done
    gateway_alive && kill -9 "$GATEWAY_PID" 2>/dev/null || true
  fi
  if [ -n "${CLUSTER_DIR:-}" ] && [ -d "$CLUSTER_DIR" ]; then
    if [ -f "$CLUSTER_DIR/pg/data/postmaster.pid" ]; then
      as_pg "$PGBIN/pg_ctl" -D "$CLUSTER_DIR/pg/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$CLUSTER_DIR"
  fi
  rm -f "$STATE_FILE" "$STATE/client.env" "$STATE/standin.env" "$STATE/ready"
  echo "stopped"
}

cmd_start() {
  if read_state && gateway_alive && cluster_alive; then
    log "already running at $SUPABASE_URL"
    return 0
  fi
  [ -f "$STATE_FILE" ] && cmd_stop >/dev/null
  [ -x "$BIN" ] || { log "gateway not built: $BIN (run scripts/build.sh)"; return 1; }
  mkdir -p "$STATE"
  chmod 700 "$STATE"

  local tmp_root="${SORVIA_STANDIN_TMP:-/tmp}"
  CLUSTER_DIR="$(mktemp -d "$tmp_root/sorvia-standin.XXXXXX")"
  chmod 755 "$CLUSTER_DIR"
  mkdir -p "$CLUSTER_DIR/pg" "$CLUSTER_DIR/storage"
  chmod 700 "$CLUSTER_DIR/storage"
  local password
  password="$(random_text 24)"
  printf '%s\n' "$password" >"$CLUSTER_DIR/pg/pw"
  chmod 600 "$CLUSTER_DIR/pg/pw"
  [ "$(id -u)" -eq 0 ] && chown -R postgres "$CLUSTER_DIR/pg"

  # Record the state early so that stop can clean up after a failed start.
  write_state ""
  as_pg "$PGBIN/initdb" -D "$CLUSTER_DIR/pg/data" -U postgres --auth=scram-sha-256 --pwfile="$CLUSTER_DIR/pg/pw" \
    -E UTF8 --locale=C.UTF-8 --no-sync >"$CLUSTER_DIR/initdb.log" 2>&1 \
    || { log "initdb failed:"; cat "$CLUSTER_DIR/initdb.log" >&2; return 1; }
  rm -f "$CLUSTER_DIR/pg/pw"

  local started=""
  for _ in $(seq 1 10); do
    PG_PORT=$((20000 + RANDOM % 40000))
    port_free "$PG_PORT" || continue
    if as_pg "$PGBIN/pg_ctl" -D "$CLUSTER_DIR/pg/data" -l "$CLUSTER_DIR/pg/postgres.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $PG_PORT -c unix_socket_directories=$CLUSTER_DIR/pg -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
        start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  [ -n "$started" ] || { log "PostgreSQL did not start:"; tail -n 20 "$CLUSTER_DIR/pg/postgres.log" >&2 || true; return 1; }
  write_state ""

  local admin="postgresql://postgres:$password@127.0.0.1:$PG_PORT"
  PGCONN="postgresql://postgres:$password@127.0.0.1:$PG_PORT/sorvia"
  psql "$admin/postgres" -v ON_ERROR_STOP=1 -q -c "CREATE DATABASE sorvia" >/dev/null
  local f
  for f in "$ROOT"/backend/sql/*.sql; do
    psql "$admin/sorvia" -v ON_ERROR_STOP=1 -q -X -f "$f" >/dev/null \
      || { log "schema file failed: $f"; return 1; }
  done
  if [ "${SORVIA_STANDIN_SEED:-1}" = "1" ]; then
    for f in "$ROOT"/backend/seed/*.sql; do
      [ -f "$f" ] || continue
      psql "$admin/sorvia" -v ON_ERROR_STOP=1 -q -X -f "$f" >/dev/null || { log "seed file failed: $f"; return 1; }
    done
  fi

  local secret="${SORVIA_STANDIN_JWT_SECRET:-$(random_text 48)}"
  local settings="$STATE/standin.env"
  (
    umask 077
    {
      echo "SORVIA_STANDIN_LISTEN=${SORVIA_STANDIN_LISTEN:-127.0.0.1:54321}"
      echo "SORVIA_STANDIN_PGCONN=$PGCONN"
      echo "SORVIA_STANDIN_JWT_SECRET=$secret"
      echo "SORVIA_STANDIN_STORAGE_DIR=$CLUSTER_DIR/storage"
      for key in JWT_EXPIRY AUTOCONFIRM LOCK_TTL SUPPORT_EMAIL REDIRECTS OAUTH_EMAIL ASSISTANT_REPLY IDLE_TIMEOUT \
          BODY_TIMEOUT BODY_RATE SIGNUP_LIMIT AGENT_SESSION_LIMIT AGENT_MESSAGE_LIMIT \
          BODIES_PER_ADDRESS BODIES_TOTAL; do
        local var="SORVIA_STANDIN_$key"
        [ -n "${!var:-}" ] && echo "$var=${!var}"
      done
    } >"$settings"
  )

  rm -f "$STATE/ready"
  setsid "$BIN" serve --env-file "$settings" --ready-file "$STATE/ready" \
    </dev/null >>"$STATE/gateway.log" 2>&1 &
  GATEWAY_PID=$!
  write_state ""
  for _ in $(seq 1 200); do
    [ -s "$STATE/ready" ] && break
    gateway_alive || { log "gateway stopped:"; tail -n 20 "$STATE/gateway.log" >&2; return 1; }
    sleep 0.05
  done
  [ -s "$STATE/ready" ] || { log "gateway did not become ready"; return 1; }
  local listen
  listen="$(head -n 1 "$STATE/ready")"
  SUPABASE_URL="http://$listen"
  local anon
  anon="$("$BIN" anon-key --env-file "$settings")"
  write_state "$SUPABASE_URL"
  (
    umask 077
    {
      echo "SUPABASE_URL=$SUPABASE_URL"
      echo "SUPABASE_ANON_KEY=$anon"
      echo "SORVIA_STANDIN_PGCONN=$PGCONN"
    } >"$STATE/client.env"
  )
  if [ -n "${SORVIA_STANDIN_CLIENT_ENV:-}" ]; then
    mkdir -p "$(dirname "$SORVIA_STANDIN_CLIENT_ENV")"
    touch "$SORVIA_STANDIN_CLIENT_ENV"
    local kept
    kept="$(grep -vE '^(SUPABASE_URL|SUPABASE_ANON_KEY)=' "$SORVIA_STANDIN_CLIENT_ENV" || true)"
    { [ -n "$kept" ] && printf '%s\n' "$kept"; echo "SUPABASE_URL=$SUPABASE_URL"; echo "SUPABASE_ANON_KEY=$anon"; } \
      >"$SORVIA_STANDIN_CLIENT_ENV"
  fi
  log "running at $SUPABASE_URL"
}

write_state() {
  {
    echo "CLUSTER_DIR=$CLUSTER_DIR"
    echo "PG_PORT=${PG_PORT:-}"
    echo "GATEWAY_PID=${GATEWAY_PID:-}"
    echo "SUPABASE_URL=$1"
  } >"$STATE_FILE"
}

case "${1:-}" in
  start)
    if ! cmd_start; then
      cmd_stop >/dev/null 2>&1 || true
      exit 1
    fi
    ;;
  stop) cmd_stop ;;
  status) cmd_status ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac
