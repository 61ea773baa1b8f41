#!/usr/bin/env bash
# Builds curvebox with a libFuzzer target over decrypt and base64_decode
# (clang, AddressSanitizer, UBSan) and runs it for a bounded time.
# Usage: scripts/fuzz-curvebox.sh [seconds, default 20] [extra libFuzzer options...]
# The binary, corpus and any crash files go to $CURVEBOX_FUZZ_DIR
# (default: build-fuzz-curvebox/ in the clone); the corpus grows across runs.
# Exits 77 (skipped) when clang++ is not installed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_TO_RUN="${1:-20}"
shift $(( $# > 0 ? 1 : 0 ))
WORK="${CURVEBOX_FUZZ_DIR:-$ROOT/build-fuzz-curvebox}"
CXX="${CURVEBOX_FUZZ_CXX:-$(command -v clang++ || true)}"

if [ -z "$CXX" ]; then
  echo "clang++ not found: curvebox fuzzing skipped" >&2
  exit 77
fi

mkdir -p "$WORK/corpus" "$WORK/crashes"
FUZZER="$WORK/fuzz_curvebox"
SOURCES=("$ROOT"/curvebox/*.cpp "$ROOT/tests/curvebox/fuzz_curvebox.cpp")

# Rebuild only when a source is newer than the binary.
rebuild=0
[ -x "$FUZZER" ] || rebuild=1
for src in "${SOURCES[@]}" "$ROOT"/curvebox/*.h "$ROOT"/curvebox/include/curvebox/*.h; do
  [ "$src" -nt "$FUZZER" ] && rebuild=1
done
if [ "$rebuild" = 1 ]; then
  "$CXX" -std=c++17 -g -O1 -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$ROOT/curvebox/include" -I"$ROOT/curvebox" \
    "${SOURCES[@]}" -lcrypto -o "$FUZZER.tmp"
  mv "$FUZZER.tmp" "$FUZZER"
fi

# Seeds: a valid-looking envelope, a key text and base64 groups per mode byte.
if [ -z "$(ls -A "$WORK/corpus")" ]; then
  printf '\x00Zm9vYmE=' > "$WORK/corpus/base64"
  printf '\x00AA==AAAA' > "$WORK/corpus/base64-pads"
  printf '\x010AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' > "$WORK/corpus/envelope"
  printf '\x02\xb0AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA' > "$WORK/corpus/peer-key"
fi

cd "$WORK"
exec "$FUZZER" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=10 \
  -artifact_prefix="$WORK/crashes/" -print_final_stats=1 "$@" "$WORK/corpus"
