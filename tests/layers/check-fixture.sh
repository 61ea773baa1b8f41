#!/usr/bin/env bash
# The layer check must fail on a tree with one upward include, name its file and
# line, and let the listed exception pass.
set -uo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CHECK="$HERE/../../scripts/check-layers.sh"
out=$(bash "$CHECK" "$HERE/fixture" "$HERE/../../scripts/layers.txt" "$HERE/fixture/exceptions.txt" 2>&1)
rc=$?
echo "$out"
fail() { echo "FAIL: $*"; exit 1; }
[ $rc -eq 1 ] || fail "expected exit code 1, got $rc"
grep -q '^storage/table.cpp:4: .*"widgets/dialog.h"' <<<"$out" || fail "upward include not reported with file and line"
grep -q 'app/window.h' <<<"$out" && fail "listed exception reported"
[ "$(grep -c '^[a-z]*/.*:[0-9]*: ' <<<"$out")" -eq 1 ] || fail "expected exactly one finding"
out=$(bash "$CHECK" "$HERE/fixture" "$HERE/../../scripts/layers.txt" /dev/null 2>&1)
grep -q '^storage/table.h:3: .*"app/window.h"' <<<"$out" || fail "without the exception the header include must be reported"
echo "PASS"
