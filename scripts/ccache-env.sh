# shellcheck shell=bash
# The compiler cache every build of a clone shares: the main build
# (scripts/build.sh) and the ThreadSanitizer tree ctest builds
# (tests/tsan/run-tsan.sh). Paths are taken relative to the clone, so that
# clones in other folders hit the same entries.
# Usage: source scripts/ccache-env.sh <clone root>
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zelvo-ccache}"
export CCACHE_BASEDIR="$1"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# The tests' shared precompiled header: ccache caches the compilations that
# use it only with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# A miss runs the compiler alone, not the preprocessor first: the cache key
# comes from the sources and the headers the compiler's dependency file names
# (the build's compilations all write one). A cold build compiles a few
# percent faster; hits are the same.
export CCACHE_DEPEND=true
