#!/usr/bin/env bash
# Configures and builds into build/ inside the clone (Ninja, unity batches, ccache, mold).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_BUILD_DIR:-$ROOT/build}"
source "$ROOT/scripts/ccache-env.sh" "$ROOT"
JOBS="${ZELVO_JOBS:-$(nproc)}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
# ZELVO_CONFIGURE_ONLY=1 stops after configuring (scripts/build-time.sh times the two apart).
[ "${ZELVO_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
# ZELVO_TARGETS limits the build to some targets (the run script needs no tests).
TARGETS=()
for t in ${ZELVO_TARGETS:-}; do TARGETS+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$JOBS" "${TARGETS[@]}"
