#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
start=$(date +%s)
bash "$ROOT/scripts/build.sh"
echo "build: $(( $(date +%s) - start )) s"
# ctest builds the ThreadSanitizer tree (test tsan_build) from the same cache.
source "$ROOT/scripts/ccache-env.sh" "$ROOT"
cd "$BUILD_DIR"
# Most tests wait on devices, the simulator and the real client far more than
# they compute: two more tests than cores run at once (measured on 2 cores,
# four at once: 157 s against 279 s for the whole suite).
exec ctest -j "${ZELVO_TEST_JOBS:-$(($(nproc) + 2))}" --output-on-failure --timeout 600 "$@"
