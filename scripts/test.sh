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
# four at once: 157 s against 279 s for the whole suite), and three a core on
# a machine of up to four cores, where four at once left the two cores idle
# 70 % of the time (twelve of the longest client tests on 2 cores: 128 s six
# at once, their times each as when run alone).
cores=$(nproc)
jobs=$((cores + 2))
if [ "$cores" -le 4 ]; then jobs=$((cores * 3)); fi
exec ctest -j "${ZELVO_TEST_JOBS:-$jobs}" --output-on-failure --timeout 600 "$@"
