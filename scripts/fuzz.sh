#!/usr/bin/env bash
# Builds one libFuzzer target of tests/fuzz/ (clang, AddressSanitizer, UBSan)
# and runs it for a bounded time.
# Usage: scripts/fuzz.sh <name> [seconds, default 20] [extra libFuzzer options...]
#        scripts/fuzz.sh --list
# The target is tests/fuzz/fuzz_<name>.cpp. Its first lines name what it is
# built from, paths from the repository's root, and the pkg-config modules
# it links:
#   // fuzz-sources: comm/lansearchanswer.cpp
#   // fuzz-modules: Qt5Core
# Seeds come from tests/fuzz/seeds/<name>/ when that folder exists. The
# binary, corpus and crash files go to $ZELVO_FUZZ_DIR/<name> (default:
# build-fuzz/<name> in the clone); the corpus grows across runs.
# Exits 77 (skipped) when clang++ is not installed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = "--list" ]; then
  for target in "$ROOT"/tests/fuzz/fuzz_*.cpp; do
    [ -e "$target" ] || continue
    name="$(basename "$target" .cpp)"
    echo "${name#fuzz_}"
  done
  exit 0
fi

NAME="${1:?usage: scripts/fuzz.sh <name> [seconds] [libFuzzer options...]}"
shift
SECONDS_TO_RUN="${1:-20}"
shift $(( $# > 0 ? 1 : 0 ))
TARGET="$ROOT/tests/fuzz/fuzz_$NAME.cpp"
[ -f "$TARGET" ] || { echo "no fuzz target $TARGET" >&2; exit 2; }
WORK="${ZELVO_FUZZ_DIR:-$ROOT/build-fuzz}/$NAME"
CXX="${ZELVO_FUZZ_CXX:-$(command -v clang++ || true)}"

if [ -z "$CXX" ]; then
  echo "clang++ not found: fuzzing $NAME skipped" >&2
  exit 77
fi

header_list() {
  # The words after "// <key>:" on the target's own comment lines.
  sed -n "s|^// $1:||p" "$TARGET" | tr '\n' ' '
}
read -r -a SOURCES <<< "$(header_list fuzz-sources)"
read -r -a MODULES <<< "$(header_list fuzz-modules)"
ABS_SOURCES=("$TARGET")
for src in "${SOURCES[@]}"; do
  ABS_SOURCES+=("$ROOT/$src")
done

mkdir -p "$WORK/corpus" "$WORK/crashes"
FUZZER="$WORK/fuzz_$NAME"

# Rebuild only when the target, a source it names or a header next to one
# is newer than the binary.
rebuild=0
[ -x "$FUZZER" ] || rebuild=1
for src in "${ABS_SOURCES[@]}"; do
  for file in "$src" "${src%.cpp}.h"; do
    if [ -e "$file" ] && [ "$file" -nt "$FUZZER" ]; then
      rebuild=1
    fi
  done
done
if [ "$rebuild" = 1 ]; then
  FLAGS=()
  if [ "${#MODULES[@]}" -gt 0 ]; then
    read -r -a FLAGS <<< "$(pkg-config --cflags --libs "${MODULES[@]}")"
  fi
  # Qt's headers ask for position-independent code.
  "$CXX" -std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$ROOT" "${ABS_SOURCES[@]}" "${FLAGS[@]}" -o "$FUZZER.tmp"
  mv "$FUZZER.tmp" "$FUZZER"
fi

SEEDS="$ROOT/tests/fuzz/seeds/$NAME"
if [ -d "$SEEDS" ] && [ -z "$(ls -A "$WORK/corpus")" ]; then
  cp "$SEEDS"/* "$WORK/corpus/"
fi

cd "$WORK"
export QT_QPA_PLATFORM=offscreen
exec "$FUZZER" -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$WORK/crashes/" -print_final_stats=1 "$@" "$WORK/corpus"
