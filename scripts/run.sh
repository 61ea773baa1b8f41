#!/usr/bin/env bash
# Installs what is missing, builds, starts the device simulator with the demo
# configuration and starts the client on it. Without a display it runs under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
ZELVO_TARGETS="zelvo_app devsim KTP2PServer" bash "$ROOT/scripts/build.sh"
BIN="$BUILD_DIR/bin"

DEVSIM_PID=""
cleanup() { [ -n "$DEVSIM_PID" ] && kill "$DEVSIM_PID" 2>/dev/null || true; }
trap cleanup EXIT
if [ -x "$BIN/devsim" ]; then
  "$BIN/devsim" --config "$ROOT/tools/devsim/demo.json" &
  DEVSIM_PID=$!
fi

export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_QUICK_BACKEND=software
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$BIN/Zelvo Pro" "$@"
fi
"$BIN/Zelvo Pro" "$@"
