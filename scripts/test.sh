#!/usr/bin/env bash
# Sets up, builds and runs every test, under pl_PL.UTF-8. With SORVIA_SANITIZE=1 it then builds and runs the same
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer (a Debug build in
# build-asan/), so that a memory error fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# A compiler warning fails the run (SORVIA_WERROR=OFF builds and tests despite one).
export SORVIA_WERROR="${SORVIA_WERROR:-ON}"
bash scripts/setup.sh
bash scripts/build.sh
# Every test counts on its first try: one that passes only when run again is a fault to find.
# The failed checks are repeated at the very end, where a shortened log still shows them.
failed_checks() {
  grep -h -A4 -E '^(FAIL!|XPASS|QFATAL)|Received signal' "$1"/Testing/Temporary/LastTest*.log 2>/dev/null | head -120 || true
}
status=0
# This pass runs under the office's own locale (a test that holds only under C is a fault); the
# sanitizer pass below keeps the caller's.
(cd "${BUILD_DIR:-build}" && LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@") ||
  status=$?
if [ "$status" -ne 0 ]; then
  echo "Failed checks:" >&2
  failed_checks "${BUILD_DIR:-build}" >&2
  exit "$status"
fi

[ "${SORVIA_SANITIZE:-0}" = "1" ] || exit 0
SANITIZE_DIR="${SANITIZE_BUILD_DIR:-build-asan}"
# An instrumented compile of the heaviest file peaks at 2.2 GB: 2.5 GB a job.
BUILD_DIR="$SANITIZE_DIR" BUILD_TYPE=Debug CMAKE_EXTRA_ARGS="-DSORVIA_SANITIZE=ON -DSORVIA_BUILD_BENCH=OFF" \
  JOB_MEMORY_MB=2560 bash scripts/build.sh
# An instrumented test takes about twice the memory: no more at once than memory holds.
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
parallel=$(( mem_kb / (1024 * 1024) ))
[ "$parallel" -lt 1 ] && parallel=1
[ "$parallel" -gt "$(nproc)" ] && parallel=$(nproc)
cd "$SANITIZE_DIR"
# Reports go to files, shown at the end: a finding fails the run even when the test passed, and a
# finding in the stand-in (a process of its own) counts too.
reports="$PWD/sanitizer-reports"
rm -rf "$reports" && mkdir -p "$reports"
# Leaks at exit are not what this run looks for; every other finding ends the process.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:log_path=$reports/asan:log_exe_name=1:${ASAN_OPTIONS:-}" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan:log_exe_name=1:${UBSAN_OPTIONS:-}" \
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$parallel" "$@" || status=$?
[ "$status" -eq 0 ] || { echo "Failed checks:" >&2; failed_checks . >&2; }
if grep -l -E 'ERROR: AddressSanitizer|runtime error:' "$reports"/* >/dev/null 2>&1; then
  cat "$reports"/*
  echo "The sanitizers reported the errors above." >&2
  exit 1
fi
exit "$status"
