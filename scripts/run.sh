#!/usr/bin/env bash
# Installs what is missing, builds, starts the device simulator with the demo
# configuration on its fixed loopback ports, puts the demo devices into the
# client's device table when the client knows no device yet, and starts the
# client on them. Without a display it runs under Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_BUILD_DIR:-$ROOT/build}"
DEMO_CONFIG="$ROOT/tools/devsim/demo.json"
bash "$ROOT/scripts/setup.sh"
ZELVO_TARGETS="zelvo_app devsim KTP2PServer zelvo_demodevices" bash "$ROOT/scripts/build.sh"
BIN="$BUILD_DIR/bin"
CLIENT="$BIN/Zelvo Pro"

# Every port of the demo configuration (control port, device and web ports)
# must be free: the client's demo devices are stored with these ports.
demo_ports() {
  grep -oE '"(control_port|port|http_port|discovery_port|rtsp_port)"[[:space:]]*:[[:space:]]*[0-9]+' "$DEMO_CONFIG" | grep -oE '[0-9]+$'
}
# One listing of the listening sockets serves every port.
listeners=""
# (LAN discovery is UDP: its port is among the UDP sockets.)
command -v ss >/dev/null 2>&1 && listeners="$(ss -ltnpH 2>/dev/null || true; ss -lunpH 2>/dev/null || true)"
port_listener() {
  if command -v ss >/dev/null 2>&1; then
    awk -v port="$1" '{ n = split($4, part, ":"); if (part[n] == port) print }' <<<"$listeners"
  elif (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then
    echo "a program listening on 127.0.0.1:$1"
  fi
}
for port in $(demo_ports); do
  [ "$port" -gt 0 ] || continue
  listener="$(port_listener "$port")"
  if [ -n "$listener" ]; then
    echo "run.sh: port $port, which the demo configuration $DEMO_CONFIG gives to the device simulator, is already in use:" >&2
    echo "  $listener" >&2
    case "$listener" in
      *users:*) ;;
      *) echo "  (the program that holds it belongs to another user; 'sudo ss -ltnp' names it)" >&2 ;;
    esac
    echo "run.sh: stop that program (an earlier run.sh still running?) and try again." >&2
    exit 1
  fi
done

RUN_DIR="$(mktemp -d)"
DEVSIM_PID=""
cleanup() {
  [ -n "$DEVSIM_PID" ] && kill "$DEVSIM_PID" 2>/dev/null || true
  rm -rf "$RUN_DIR"
}
trap cleanup EXIT
# The demo's HTTPS devices keep their certificates between runs: the client
# holds on to the first certificate it saw of each device.
TLS_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/zelvo-demo/tls"
"$BIN/devsim" --config "$DEMO_CONFIG" --ports-file "$RUN_DIR/ports.json" --tls-folder "$TLS_DIR" &
DEVSIM_PID=$!
for _ in $(seq 1 300); do
  [ -s "$RUN_DIR/ports.json" ] && break
  if ! kill -0 "$DEVSIM_PID" 2>/dev/null; then
    echo "run.sh: the device simulator did not start (see its messages above)" >&2
    DEVSIM_PID=""
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$RUN_DIR/ports.json" ]; then
  echo "run.sh: the device simulator did not report its ports within 30 s" >&2
  exit 1
fi

# On a home whose client knows no device: the demo devices, stored through the
# client's own device table (creating the client's databases as its first start
# would). Prints the devices' user and password.
"$BIN/zelvo-demodevices" --config "$DEMO_CONFIG" --client "$CLIENT" 2>"$RUN_DIR/demodevices.log" || {
  cat "$RUN_DIR/demodevices.log" >&2
  echo "run.sh: the demo devices could not be put into the client's database" >&2
  exit 1
}

# The network library's LAN searches, P2P id lookups and network changes go
# to the demo's discovery port on 127.0.0.1 only: nothing is sent to the LAN.
printf 'search_addr=127.0.0.1\nsearch_port=27709\n' >"$RUN_DIR/KTNet.ini"
export ZELVO_KTNET_INI="$RUN_DIR/KTNet.ini"
# The ONVIF library's WS-Discovery probes likewise go to the demo camera's
# discovery port only, never to the LAN's multicast group.
printf 'probe_target=127.0.0.1:27718\n' >"$RUN_DIR/ZUZiredi.ini"
export ZELVO_ZUZIREDI_INI="$RUN_DIR/ZUZiredi.ini"

export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_QUICK_BACKEND=software
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "$CLIENT" "$@"
  exit $?
fi
"$CLIENT" "$@"
