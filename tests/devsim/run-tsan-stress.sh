#!/usr/bin/env bash
# Builds the network library and its start/stop stress with ThreadSanitizer in
# their own folder and runs the stress against the devsim of the main build.
# Usage: run-tsan-stress.sh <source root> <build folder>; needs ZELVO_BIN_DIR.
set -euo pipefail
ROOT="$1"
BUILD="$2"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT/tests/devsim/tsan" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD" -j "${ZELVO_JOBS:-2}"
# Some kernels place mappings where TSan cannot work; run without ASLR then.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
rc=0
"$BUILD/ktnet_tsan_stress" || rc=$?
if [ "$rc" != 0 ] && [ "$rc" != 66 ] && [ "$rc" != 1 ] && command -v setarch >/dev/null; then
  exec setarch "$(uname -m)" -R "$BUILD/ktnet_tsan_stress"
fi
exit "$rc"
