#!/usr/bin/env bash
# Builds one of the wrapper's stress programs (preview_tsan_stress,
# recordings_tsan_stress) over the network and play libraries with
# ThreadSanitizer in the sanitizer build folder they share, and runs it
# against the devsim of the main build.
# Usage: run-tsan-stress.sh <source root> <build folder> <program> [cycles per thread]; needs ZELVO_BIN_DIR.
set -euo pipefail
ROOT="$1"
BUILD="$2"
PROGRAM="$3"
CYCLES="${4:-6}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT/tests/sdk/tsan" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD" -j "${ZELVO_JOBS:-2}" --target "$PROGRAM"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${ZELVO_TSAN_EXTRA:-} suppressions=$ROOT/tests/sdk/tsan/tsan.supp"
export QT_QPA_PLATFORM=offscreen QT_NO_GLIB=1 QT_LOGGING_RULES="*.debug=false"
rc=0
"$BUILD/$PROGRAM" "$CYCLES" || rc=$?
# Some kernels place mappings where TSan cannot work; run without ASLR then.
if [ "$rc" != 0 ] && [ "$rc" != 66 ] && [ "$rc" != 1 ] && [ "$rc" != 2 ] && command -v setarch >/dev/null; then
  exec setarch "$(uname -m)" -R "$BUILD/$PROGRAM" "$CYCLES"
fi
exit "$rc"
