#!/usr/bin/env bash
# Fails, naming file and line, when a client source includes a header of a
# higher layer than its own, or of another folder of a "siblings" layer (the
# pages). Layers: scripts/layers.txt; allowed exceptions:
# scripts/layer-exceptions.txt. Usage: check-layers.sh [tree] [layers] [exceptions]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="${1:-$HERE/..}"
LAYERS="${2:-$HERE/layers.txt}"
EXCEPTIONS="${3:-$HERE/layer-exceptions.txt}"
cd "$ROOT"
[ -f "$EXCEPTIONS" ] || EXCEPTIONS=/dev/null

folders=$(awk '!/^[[:space:]]*(#|$)/ { for (i = 1; i <= NF; i++) if ($i != "siblings") print $i }' "$LAYERS")
existing=()
for f in $folders; do [ -d "$f" ] && existing+=("$f"); done
if [ ${#existing[@]} -eq 0 ]; then
    echo "check-layers: no layer folder found under $ROOT" >&2
    exit 2
fi

find "${existing[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]*/' 2>/dev/null |
    awk -v layers="$LAYERS" -v exceptions="$EXCEPTIONS" '
        BEGIN {
            rank = 0
            while ((getline line < layers) > 0) {
                if (line ~ /^[[:space:]]*(#|$)/) continue
                n = split(line, names, /[[:space:]]+/)
                apart = 0
                for (i = 1; i <= n; i++) {
                    if (names[i] == "") continue
                    if (names[i] == "siblings") { apart = 1; continue }
                    level[names[i]] = rank
                    if (apart) sibling[names[i]] = 1
                }
                rank++
            }
            while ((getline line < exceptions) > 0) {
                if (line ~ /^[[:space:]]*(#|$)/) continue
                split(line, parts, /[[:space:]]+/)
                if (parts[3] == "") {
                    printf "check-layers: exception without a reason: %s\n", line > "/dev/stderr"
                    bad = 1
                }
                allowed[parts[1] " " parts[2]] = 1
            }
        }
        {
            # grep -Hn gives "file:line:text"
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            lineno = rest; sub(/:.*/, "", lineno)
            text = substr(rest, length(lineno) + 2)
            header = text; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
            from = file; sub(/\/.*/, "", from)
            to = header; sub(/\/.*/, "", to)
            if (!(to in level) || !(from in level)) next
            across = level[to] == level[from] && from != to && (from in sibling)
            if (level[to] < level[from] || (level[to] == level[from] && !across)) next
            if ((file " " header) in allowed) { used[file " " header] = 1; next }
            if (across)
                printf "%s:%s: %s includes \"%s\" of its sibling %s (layer %d)\n", \
                    file, lineno, from, header, to, level[to]
            else
                printf "%s:%s: %s (layer %d) includes \"%s\" of %s (layer %d)\n", \
                    file, lineno, from, level[from], header, to, level[to]
            bad = 1
        }
        END {
            for (key in allowed) if (!(key in used)) {
                printf "check-layers: exception no longer needed: %s\n", key > "/dev/stderr"
                bad = 1
            }
            exit bad ? 1 : 0
        }
    ' && { echo "check-layers: no include runs up the layer order"; exit 0; }
echo "check-layers: includes above run up the layer order (scripts/layers.txt)" >&2
exit 1
