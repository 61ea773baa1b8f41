#!/usr/bin/env bash
# Builds the live cell's overlay with ThreadSanitizer in its own folder and
# runs its stress program.
# Usage: run-previewoverlay-tsan.sh <source root> <build folder> [publishes]
set -euo pipefail
ROOT="$1"
BUILD="$2"
PUBLISHES="${3:-20000}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT/tests/preview/tsan" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD" -j "${ZELVO_JOBS:-2}"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${ZELVO_TSAN_EXTRA:-}"
rc=0
"$BUILD/previewoverlay_tsan_stress" "$PUBLISHES" || rc=$?
# Some kernels place mappings where TSan cannot work; run without ASLR then.
if [ "$rc" != 0 ] && [ "$rc" != 66 ] && [ "$rc" != 1 ] && command -v setarch >/dev/null; then
  exec setarch "$(uname -m)" -R "$BUILD/previewoverlay_tsan_stress" "$PUBLISHES"
fi
exit "$rc"
