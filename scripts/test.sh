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
# they compute: two more tests than cores run at once, and five a core on a
# machine of up to four cores. The whole suite on 2 cores (its programs
# built): six at once 608 s with the cores 61 % busy, eight 511 s (79 %),
# ten 441 s (85 %), twelve 400 s (91 %, too little left for a slower machine).
cores=$(nproc)
jobs=$((cores + 2))
if [ "$cores" -le 4 ]; then jobs=$((cores * 5)); fi
exec ctest -j "${ZELVO_TEST_JOBS:-$jobs}" --output-on-failure --timeout 600 "$@"
