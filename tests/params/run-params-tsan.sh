#!/usr/bin/env bash
# Builds the parameter page stress with ThreadSanitizer in its own folder and runs it.
# Usage: run-params-tsan.sh <source root> <build folder> [rounds]
set -euo pipefail
ROOT="$1"
BUILD="$2"
ROUNDS="${3:-300}"
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT/tests/params/tsan" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD" -j "${ZELVO_JOBS:-2}"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
rc=0
"$BUILD/params_tsan_stress" "$ROUNDS" || rc=$?
# Some kernels place mappings where TSan cannot work; run without ASLR then.
if [ "$rc" != 0 ] && [ "$rc" != 66 ] && [ "$rc" != 1 ] && command -v setarch >/dev/null; then
  exec setarch "$(uname -m)" -R "$BUILD/params_tsan_stress" "$ROUNDS"
fi
exit "$rc"
