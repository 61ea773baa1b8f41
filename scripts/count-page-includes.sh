#!/usr/bin/env bash
# Counts the includes from one page folder into another (the "siblings" line of
# scripts/layers.txt) and fails when there are more than the limit.
# Usage: count-page-includes.sh [limit] [tree] [layers]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
LIMIT="${1:-60}"
ROOT="${2:-$HERE/..}"
LAYERS="${3:-$HERE/layers.txt}"
cd "$ROOT"
pages=$(awk '$1 == "siblings" { for (i = 2; i <= NF; i++) print $i }' "$LAYERS")
existing=()
for p in $pages; do [ -d "$p" ] && existing+=("$p"); done
[ ${#existing[@]} -gt 0 ] || { echo "count-page-includes: no page folder under $ROOT" >&2; exit 2; }
count=$(find "${existing[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]*/' 2>/dev/null |
    awk -v pages="$pages" '
        BEGIN { n = split(pages, p, /[[:space:]]+/); for (i = 1; i <= n; i++) page[p[i]] = 1 }
        {
            file = $0; sub(/:.*/, "", file)
            header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
            from = file; sub(/\/.*/, "", from)
            to = header; sub(/\/.*/, "", to)
            if ((to in page) && to != from) c++
        }
        END { print c + 0 }')
echo "count-page-includes: $count includes from one page folder into another (limit $LIMIT)"
[ "$count" -le "$LIMIT" ]
