#!/usr/bin/env bash
# Counts the includes from one page folder into another (the "siblings" line of
# scripts/layers.txt) and fails when there are more than the limit. The layer
# check finds them: run without its exception list, it names each of them.
# Usage: count-page-includes.sh [limit] [tree] [layers]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
LIMIT="${1:-60}"
ROOT="${2:-$HERE/..}"
LAYERS="${3:-$HERE/layers.txt}"
found=$(bash "$HERE/check-layers.sh" "$ROOT" "$LAYERS" /dev/null 2>&1 || true)
grep -q 'check-layers: no layer folder' <<<"$found" && { echo "count-page-includes: no page folder under $ROOT" >&2; exit 2; }
count=$(grep -c ' of its sibling ' <<<"$found" || true)
echo "count-page-includes: $count includes from one page folder into another (limit $LIMIT)"
[ "$count" -le "$LIMIT" ]
