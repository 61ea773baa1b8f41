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
exec ctest -j "${ZELVO_TEST_JOBS:-$(nproc)}" --output-on-failure --timeout 600 "$@"
