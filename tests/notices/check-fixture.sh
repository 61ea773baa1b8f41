#!/usr/bin/env bash
# The notice check must fail on a tree with one notice that states no kind,
# name its file and the line the call starts on, and report nothing else;
# the same tree with every kind stated passes.
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CHECK="$HERE/../../scripts/check-notices.sh"
LAYERS="$HERE/../../scripts/layers.txt"
fail() { echo "FAIL: $*"; exit 1; }

out=$(bash "$CHECK" "$HERE/fixture-fails" "$LAYERS" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 1 ] || fail "expected exit code 1, got $rc"
grep -q '^widgets/dialog.cpp:8: showMessage' <<<"$out" || fail "the call without a kind not reported with file and line"
[ "$(grep -c '^[a-z]*/.*:[0-9]*: ' <<<"$out")" -eq 1 ] || fail "expected exactly one finding"

out=$(bash "$CHECK" "$HERE/fixture-passes" "$LAYERS" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || fail "a tree whose notices all state their kind must pass, got $rc"
echo "PASS"
