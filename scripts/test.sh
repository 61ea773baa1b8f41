#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
start=$(date +%s)
bash "$ROOT/scripts/build.sh"
built=$(date +%s)
cd "$BUILD_DIR"
ctest -j "${ZELVO_TEST_JOBS:-$(nproc)}" --output-on-failure --timeout 600 "$@"
echo "build: $((built - start)) s, tests: $(( $(date +%s) - built )) s"
