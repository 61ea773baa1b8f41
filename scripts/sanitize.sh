#!/usr/bin/env bash
# Builds the client and its tests with AddressSanitizer and UndefinedBehavior-
# Sanitizer into build-asan/ and runs ctest there (fuzzing and ThreadSanitizer
# runs excluded). Fails when a test fails or when any sanitizer report appears
# in any test's output, passing tests included. Extra arguments go to ctest.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_ASAN_BUILD_DIR:-$ROOT/build-asan}"
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"
# The instrumented build runs several times more slowly: test time-outs, and
# the limits tests set themselves on such work, are stretched by this factor.
TIME_SCALE="${ZELVO_TEST_TIME_SCALE:-4}"
CONFIG=(-DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS"
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
        -DZELVO_TEST_TIMEOUT_SCALE="$TIME_SCALE")
# build.sh configures only a new build folder: an existing one is brought up to date here.
if [ -f "$BUILD_DIR/build.ninja" ]; then
    cmake "$BUILD_DIR" "${CONFIG[@]}" > /dev/null || exit 1
fi
ZELVO_BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh" "${CONFIG[@]}" || exit 1
LOG="$BUILD_DIR/sanitize.log"
cd "$BUILD_DIR"
# Allocation stacks are taken by the fast frame-pointer unwinder. The slow
# one costs tens of microseconds an allocation: key derivations that allocate
# at each of their tens of thousands of rounds (account passwords, the
# encrypted database's key) then take minutes each, and the account tests
# alone pass 20 minutes. Its stacks go deeper through Qt and the other
# libraries built without frame pointers: for them, run the test that
# reported again with ASAN_OPTIONS=fast_unwind_on_malloc=0 (options given
# are read last).
# verify_asan_link_order=0: the local recording test starts the client with
# libfaketime preloaded, ahead of the sanitizer's runtime.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=1:verify_asan_link_order=0:${ASAN_OPTIONS:-}"
# Under Xvfb the xcb platform plugin loads Mesa's software GL driver for its
# GLX integration, which nothing here draws with; the driver is unloaded at
# exit and at times leaves a block LeakSanitizer can then neither name nor be
# told to pass over. The instrumented clients run without GL integration.
export QT_XCB_GL_INTEGRATION="${QT_XCB_GL_INTEGRATION:-none}"
# print_suppressions=0: the table of suppressions used would otherwise close the
# output of every process that exits, the client's and devsim's too, where tests
# read that output (tst_quietrun holds it to warnings only).
export LSAN_OPTIONS="suppressions=$ROOT/tests/support/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
export ZELVO_TEST_TIME_SCALE="$TIME_SCALE"
# QtTest ends a test function after 300 s; the slower build needs the same stretch.
export QTEST_FUNCTION_TIMEOUT="$((300000 * TIME_SCALE))"
ctest -j "${ZELVO_TEST_JOBS:-$(nproc)}" -V --timeout 1200 -E 'fuzz|tsan' "$@" > "$LOG" 2>&1
rc=$?
reports=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG")
grep -E 'tests passed|tests failed' "$LOG"
if [ "$reports" -gt 0 ]; then
    echo "sanitize: $reports sanitizer report(s), see $LOG:"
    grep -nE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$LOG" | head -20
    exit 1
fi
[ $rc -eq 0 ] || { echo "sanitize: tests failed, see $LOG"; exit 1; }
echo "sanitize: no sanitizer report"
