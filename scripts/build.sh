#!/usr/bin/env bash
# Configures and builds into build/ with all cores, as far as free memory allows.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# Paths relative to the project root let clones and work trees share one compiler cache;
# the precompiled test headers need the sloppiness to be cached at all.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
# Debug info names the build folder; without this every clone's objects miss the cache.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# Never start more compilers than memory holds. The heaviest test file takes 1.7 GB to compile
# (2.2 GB instrumented, Debug: the sanitizer build asks for more with JOB_MEMORY_MB); most take far
# less, so a job is reckoned at 1.5 GB.
jobs() {
  local cores mem_kb by_mem
  cores=$(nproc)
  mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
  by_mem=$(( mem_kb / (${JOB_MEMORY_MB:-1536} * 1024) ))
  [ "$by_mem" -lt 1 ] && by_mem=1
  [ "$by_mem" -lt "$cores" ] && echo "$by_mem" || echo "$cores"
}
JOBS=${JOBS:-$(jobs)}

# SORVIA_WERROR=ON|OFF turns warnings into errors or back; unset, the build folder keeps its choice.
WERROR_ARG=${SORVIA_WERROR:+-DSORVIA_WERROR=$SORVIA_WERROR}
# Configure every time: new source files are picked up before moc runs.
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_EXTRA_ARGS:-} $WERROR_ARG >/dev/null
else
  cmake -S . -B "$BUILD_DIR" $WERROR_ARG >/dev/null
fi
# Ninja's moc step only tracks files it already knew: make it look again (its parse cache keeps this cheap).
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" --parallel "$JOBS" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
