#!/usr/bin/env bash
# Fails, naming the folder, when a folder of the client holds more than the
# limit of source files (.h, .cpp) directly: a crowded folder splits by
# subsystem or concern. Folders: those of scripts/layers.txt and below them.
# Usage: check-folder-sizes.sh [limit] [tree] [layers]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
LIMIT="${1:-120}"
ROOT="${2:-$HERE/..}"
LAYERS="${3:-$HERE/layers.txt}"
cd "$ROOT"
bad=0
for top in $(awk '!/^[[:space:]]*(#|$)/ { for (i = 1; i <= NF; i++) if ($i != "siblings") print $i }' "$LAYERS"); do
    [ -d "$top" ] || continue
    while IFS= read -r dir; do
        n=$(find "$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l)
        if [ "$n" -gt "$LIMIT" ]; then
            echo "$dir: $n source files (limit $LIMIT)"
            bad=1
        fi
    done < <(find "$top" -type d)
done
[ $bad -eq 0 ] && echo "check-folder-sizes: no folder holds more than $LIMIT source files"
exit $bad
