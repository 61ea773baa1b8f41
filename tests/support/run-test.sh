#!/usr/bin/env bash
# Runs one test executable in its own temporary HOME and XDG folders, so that
# tests running in parallel never share settings, databases or sockets.
set -u
tmp="$(mktemp -d "${TMPDIR:-/tmp}/zelvo-test.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The device simulator's coded video depends only on the stream settings, not
# on the test: the tests of one build share one cache of it (beside the
# build's programs) instead of each coding the same pictures again.
if [ -n "${ZELVO_BIN_DIR:-}" ] && [ -d "$ZELVO_BIN_DIR" ]; then
  shared_media="$(dirname "$ZELVO_BIN_DIR")/devsim-media-cache"
  mkdir -p "$shared_media" "$XDG_CACHE_HOME/devsim"
  ln -s "$shared_media" "$XDG_CACHE_HOME/devsim/media"
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Pages that hold a browser view (the remote configuration) start the
# embedded browser: as root it runs only without its sandbox, it draws in
# software (no GL context to share in a test that did not ask for one), and
# nothing it does on its own may leave the machine.
export QTWEBENGINE_DISABLE_SANDBOX="${QTWEBENGINE_DISABLE_SANDBOX:-1}"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu --disable-background-networking}"
export QT_QUICK_BACKEND="${QT_QUICK_BACKEND:-software}"
# The ONVIF library probes the LAN's multicast group unless its settings name
# a target: a client under test probes a port on 127.0.0.1 that nothing
# answers, unless the test names its own settings.
if [ -z "${ZELVO_ZUZIREDI_INI:-}" ]; then
  printf 'probe_target=127.0.0.1:9\nsearch_time_ms=500\n' >"$tmp/ZUZiredi.ini"
  export ZELVO_ZUZIREDI_INI="$tmp/ZUZiredi.ini"
fi
"$@"
