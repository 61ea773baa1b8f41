#!/bin/sh
# Compiler launcher of the test programs: compiles with clang instead of the
# build's compiler, through the compiler cache when there is one.
# Usage (as CXX_COMPILER_LAUNCHER): clang-compile.sh <clang++> <ccache or -> <build's compiler> <arguments...>
clang=$1
cache=$2
shift 3
# The options the build gives GCC alone are ignored; the precompiled header
# records no time stamps, so that one taken from the cache is still valid.
set -- -Wno-unknown-warning-option -Xclang -fno-pch-timestamp "$@"
if [ "$cache" = - ]; then
    exec "$clang" "$@"
fi
exec "$cache" "$clang" "$@"
