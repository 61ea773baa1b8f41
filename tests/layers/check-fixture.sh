#!/usr/bin/env bash
# The layer check must fail on a tree with one upward include and one include
# between two page folders, name their files and lines, and let the listed
# exceptions pass.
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
grep -q '^playback/page.cpp:2: .*"preview/cell.h" of its sibling preview' <<<"$out" || fail "include between page folders not reported"
grep -q 'alarms/panel.cpp' <<<"$out" && fail "listed page exception reported"
[ "$(grep -c '^[a-z]*/.*:[0-9]*: ' <<<"$out")" -eq 2 ] || fail "expected exactly two findings"
stale=$(mktemp)
cp "$HERE/fixture/exceptions.txt" "$stale"
echo "emap/gone.cpp emap/gone.h  an include that no longer exists" >> "$stale"
out=$(bash "$CHECK" "$HERE/fixture" "$HERE/../../scripts/layers.txt" "$stale" 2>&1)
rm -f "$stale"
grep -q 'exception no longer needed: emap/gone.cpp emap/gone.h' <<<"$out" || fail "a stale exception must be reported"
out=$(bash "$CHECK" "$HERE/fixture" "$HERE/../../scripts/layers.txt" /dev/null 2>&1)
grep -q '^storage/table.h:3: .*"app/window.h"' <<<"$out" || fail "without the exception the header include must be reported"
echo "PASS"
