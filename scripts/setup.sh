#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Idempotent and non-interactive: when everything is present it costs about a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5sql5-sqlite libqt5svg5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins qtwebengine5-dev libqt5webchannel5-dev
  libqt5websockets5-dev libqwt-qt5-dev libqt5opengl5-dev libxlsxwriter-dev
  libsqlcipher-dev libsqlite3-dev sqlcipher sqlite3 libprotobuf-dev protobuf-compiler zlib1g-dev
  libjsoncpp-dev libqrencode-dev libssl-dev
  libavcodec-dev libavformat-dev libswscale-dev
  libx11-dev libxext-dev xvfb xauth imagemagick pulseaudio gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-dejavu clang libclang-rt-14-dev xdotool zbar-tools libfaketime
  gsoap libgsoap-dev libgstrtspserver-1.0-dev poppler-utils
  unzip
)

# One dpkg-query for all of them: the check runs before every build and run.
declare -A installed=()
while read -r state name; do
  [ "$state" = ii ] && installed["$name"]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq -o DPkg::Lock::Timeout=600
$SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
