#!/usr/bin/env bash
# Builds the ThreadSanitizer stress programs in their build folder
# (tests/tsan/tree), or runs one of them.
#
# Usage:
#   run-tsan.sh build <source root> <build folder>
#       configures the folder when it is new and builds all the programs with
#       $ZELVO_JOBS jobs (default 2), through the main build's compiler cache
#   run-tsan.sh run [--qt] [--extra] [--options OPTS] [--fails-with CODE]... <build folder> <program> <suppressions file|-> [args...]
#       --qt          offscreen, without GLib, without Qt's debug messages
#       --extra       appends $ZELVO_TSAN_EXTRA to TSAN_OPTIONS
#       --options     the stress's own TSAN_OPTIONS, before $ZELVO_TSAN_EXTRA
#       --fails-with  an exit code of the program's own failures, never retried
#                     (besides 1, and 66, a sanitizer report)
# The stresses that start devsim need ZELVO_BIN_DIR.
set -euo pipefail
usage() { sed -n '5,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2; }

build() {
  local root="$1" dir="$2"
  source "$root/scripts/ccache-env.sh" "$root"
  if [ ! -f "$dir/build.ninja" ]; then
    # The tree's folder lies in the main build's (build/tsan): the tree links
    # that build's uninstrumented gSOAP archive.
    cmake -S "$root/tests/tsan/tree" -B "$dir" -G Ninja -DZELVO_MAIN_BUILD="$(cd "$(dirname "$dir")" && pwd)" >/dev/null
  fi
  cmake --build "$dir" -j "${ZELVO_JOBS:-2}"
}

run() {
  local qt=0 extra=0 own="" fails=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --qt) qt=1; shift ;;
      --extra) extra=1; shift ;;
      --options) own="$2"; shift 2 ;;
      --fails-with) fails+=("$2"); shift 2 ;;
      *) break ;;
    esac
  done
  [ $# -ge 3 ] || usage
  local dir="$1" program="$2" supp="$3"
  shift 3
  local options="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
  if [ -n "$own" ]; then options+=" $own"; fi
  if [ "$extra" = 1 ]; then options+=" ${ZELVO_TSAN_EXTRA:-}"; fi
  if [ "$supp" != - ]; then options+=" suppressions=$supp"; fi
  export TSAN_OPTIONS="$options"
  if [ "$qt" = 1 ]; then
    export QT_QPA_PLATFORM=offscreen QT_NO_GLIB=1 QT_LOGGING_RULES="*.debug=false"
  fi
  local rc=0
  "$dir/$program" "$@" || rc=$?
  # Some kernels place mappings where TSan cannot work; run without ASLR then,
  # but never after a pass, a report (66) or a failure the program found itself.
  local code
  for code in 0 66 1 "${fails[@]}"; do
    if [ "$rc" = "$code" ]; then exit "$rc"; fi
  done
  if command -v setarch >/dev/null; then
    exec setarch "$(uname -m)" -R "$dir/$program" "$@"
  fi
  exit "$rc"
}

[ $# -ge 1 ] || usage
case "$1" in
  build) [ $# = 3 ] || usage; build "$2" "$3" ;;
  run) shift; run "$@" ;;
  *) usage ;;
esac
