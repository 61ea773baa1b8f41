#!/usr/bin/env bash
# Fails, naming file and line, when a call of the toast service's entry points
# (showMessage, showLongMessage, showTypedMessage, showResultMessage,
# showTitledMessage) does not state the notice's kind: its argument list must
# name a `NoticeKind::` value or pass a variable whose name ends in "kind" or
# "Kind". Calls over several lines, comments and string literals are read as
# the compiler reads them. Usage: check-notices.sh [tree] [layers]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="${1:-$HERE/..}"
LAYERS="${2:-$HERE/layers.txt}"
cd "$ROOT"

folders=$(awk '!/^[[:space:]]*(#|$)/ { for (i = 1; i <= NF; i++) print $i }' "$LAYERS")
existing=()
for f in $folders; do [ -d "$f" ] && existing+=("$f"); done
if [ ${#existing[@]} -eq 0 ]; then
    echo "check-notices: no client folder found under $ROOT" >&2
    exit 2
fi

bad=0
while IFS= read -r -d '' file; do
    awk -v file="$file" '
        { text = text $0 "\n" }
        END {
            n = length(text); line = 1; state = 0; found = 0
            names["showMessage"] = 1; names["showLongMessage"] = 1
            names["showTypedMessage"] = 1; names["showResultMessage"] = 1
            names["showTitledMessage"] = 1
            i = 1
            while (i <= n) {
                c = substr(text, i, 1)
                if (c == "\n") { line++; i++; continue }
                two = substr(text, i, 2)
                if (two == "//") { while (i <= n && substr(text, i, 1) != "\n") i++; continue }
                if (two == "/*") {
                    i += 2
                    while (i <= n && substr(text, i, 2) != "*/") { if (substr(text, i, 1) == "\n") line++; i++ }
                    i += 2; continue
                }
                if (c == "\"" || c == "\047") { i = skipQuoted(i, c); continue }
                if (c ~ /[A-Za-z_]/) {
                    j = i
                    while (j <= n && substr(text, j, 1) ~ /[A-Za-z0-9_]/) j++
                    word = substr(text, i, j - i)
                    i = j
                    if (!(word in names)) continue
                    k = j
                    while (k <= n && substr(text, k, 1) ~ /[ \t\n]/) k++
                    if (substr(text, k, 1) != "(") continue
                    callLine = line
                    args = argumentsFrom(k)
                    if (args ~ /NoticeKind::/ || args ~ /(^|[^A-Za-z0-9_])[A-Za-z0-9_]*[kK]ind([^A-Za-z0-9_]|$)/)
                        continue
                    printf "%s:%d: %s(...) states no NoticeKind\n", file, callLine, word
                    found = 1
                    continue
                }
                i++
            }
            exit found
        }
        # The index just after the quoted literal that starts at i.
        function skipQuoted(i, q,    ch) {
            i++
            while (i <= n) {
                ch = substr(text, i, 1)
                if (ch == "\\") { i += 2; continue }
                if (ch == q) return i + 1
                if (ch == "\n") return i
                i++
            }
            return i
        }
        # The text between the parenthesis at k and its match, literals blanked.
        function argumentsFrom(k,    depth, out, ch, e) {
            depth = 0; out = ""
            while (k <= n) {
                ch = substr(text, k, 1)
                if (ch == "\"" || ch == "\047") { e = skipQuoted(k, ch); out = out "\"\""; k = e; continue }
                if (substr(text, k, 2) == "//") { while (k <= n && substr(text, k, 1) != "\n") k++; continue }
                if (ch == "(") depth++
                else if (ch == ")") { depth--; if (depth == 0) return out }
                out = out ch
                k++
            }
            return out
        }
    ' "$file" || bad=1
done < <(find "${existing[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ $bad -eq 0 ]; then
    echo "check-notices: every notice states its kind"
    exit 0
fi
echo "check-notices: the notices above state no kind (NoticeKind::Success, Failure or Information)" >&2
exit 1
