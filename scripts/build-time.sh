#!/usr/bin/env bash
# Measures what a fresh clone costs: clones the committed tree into a temporary
# folder, configures and builds it with an empty compiler cache on N cores, runs
# every test, and prints configure, build, tests and total time with the ten
# slowest compile units and tests.
#
# Usage: scripts/build-time.sh N [--warm] [--keep]
#   N       cores the build and the tests may use (taskset and ZELVO_JOBS)
#   --warm  then build a second clone in another folder from the cache the first
#           one filled, and print its build time (no tests)
#   --keep  leave the temporary folder (clones, build logs, cache) in place
# Needs the packages of scripts/setup.sh; measures HEAD, not uncommitted changes.
# (No "head" in a pipeline: under pipefail its early exit would end the script.)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
N="${1:?usage: build-time.sh N [--warm] [--keep]}"
shift
WARM=0
KEEP=0
for a in "$@"; do
  case "$a" in
    --warm) WARM=1 ;;
    --keep) KEEP=1 ;;
    *) echo "build-time: unknown option $a" >&2; exit 2 ;;
  esac
done
[ "$N" -ge 1 ] 2>/dev/null || { echo "build-time: N must be a number of cores" >&2; exit 2; }
[ "$N" -le "$(nproc)" ] || { echo "build-time: this machine has $(nproc) cores" >&2; exit 2; }

WORK="$(mktemp -d "${TMPDIR:-/tmp}/zelvo-build-time.XXXXXX")"
if [ "$KEEP" = 0 ]; then trap 'rm -rf "$WORK"' EXIT; fi
CPUS="0-$((N - 1))"
export CCACHE_DIR="$WORK/ccache"
export ZELVO_JOBS="$N"
unset ZELVO_TEST_JOBS

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }

# Compile units of a ninja log (format 5: start end mtime output hash), slowest
# first, as "seconds output"; one line per command (a command may list several outputs).
units() {
  awk -F'\t' 'FNR > 1 && !seen[$5]++ && $4 ~ /\.(o|gch)$/ { printf "%.1f %s\n", ($2 - $1) / 1000, $4 }' "$@" |
    sort -rn
}

bash "$ROOT/scripts/setup.sh"
git clone -q --no-local "$ROOT" "$WORK/clone"
cd "$WORK/clone"
echo "build-time: $(git log -1 --format='%h %s' | cut -c1-70)"
echo "build-time: $N cores ($CPUS), empty compiler cache, in $WORK"
# The figures mean little without the load the other cores carried meanwhile.
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "build-time: $(nproc --all) cores in all, load average at the start $(load)"

t0=$(now)
ZELVO_CONFIGURE_ONLY=1 taskset -c "$CPUS" bash scripts/build.sh >"$WORK/configure.log" 2>&1
t1=$(now)
taskset -c "$CPUS" bash scripts/build.sh >"$WORK/build.log" 2>&1 || { tail -40 "$WORK/build.log"; exit 1; }
t2=$(now)
rc=0
# The README's test command, as CI runs it (its build step finds nothing to do).
taskset -c "$CPUS" bash scripts/test.sh >"$WORK/ctest.log" 2>&1 || rc=$?
t3=$(now)

echo
echo "configure  $(secs "$t0" "$t1") s"
echo "build      $(secs "$t1" "$t2") s"
echo "tests      $(secs "$t2" "$t3") s  ($(grep -E 'tests passed' "$WORK/ctest.log" | tail -1))"
echo "total      $(secs "$t0" "$t3") s  (load average at the end $(load))"
logs=(build/.ninja_log)
if [ -f build/tsan/.ninja_log ]; then logs+=(build/tsan/.ninja_log); fi
units "${logs[@]}" >"$WORK/units.txt"
awk '{ all += $1; if ($2 ~ /^tests\// || $2 ~ /tst_/) t += $1 } END {
       printf "compiling  %.0f core-seconds, %.0f of them in tests, %d units\n", all, t, NR }' "$WORK/units.txt"
tsan=0
if [ -f build/tsan/.ninja_log ]; then
  tsan=$(units build/tsan/.ninja_log | awk '{ s += $1 } END { printf "%.0f", s }')
fi
echo "           ($tsan core-seconds of them in the ThreadSanitizer tree, built by ctest)"
echo
echo "slowest compile units (s):"
sed -n '1,10s/^/  /p' "$WORK/units.txt"
echo
echo "slowest tests (s):"
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$WORK/ctest.log" |
  sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | sed -n '1,10s/^/  /p'
if [ "$rc" != 0 ]; then
  echo
  grep -E 'tests failed|\(Failed\)|\(Timeout\)|\*\*\*' "$WORK/ctest.log" | tail -15
  # The temporary folder goes at the end: the failures' output stays.
  kept="${TMPDIR:-/tmp}/zelvo-build-time-ctest.log"
  cp "$WORK/ctest.log" "$kept"
  echo "the test run's whole output: $kept"
fi

if [ "$WARM" = 1 ]; then
  git clone -q --no-local "$ROOT" "$WORK/second"
  cd "$WORK/second"
  ccache -z >/dev/null
  t4=$(now)
  taskset -c "$CPUS" bash scripts/build.sh >"$WORK/second-build.log" 2>&1 || { tail -40 "$WORK/second-build.log"; exit 1; }
  t5=$(now)
  echo
  echo "second clone, warm cache: build $(secs "$t4" "$t5") s"
  ccache -s | grep -E 'Hits|Misses' | sed 's/^/  /'
fi
exit "$rc"
