#!/bin/sh
# Compiler launcher of the test programs: compiles with clang instead of the
# build's compiler, through the compiler cache when there is one.
# Usage (as CXX_COMPILER_LAUNCHER): clang-compile.sh <clang++> <ccache or -> <build's compiler> <arguments...>
clang=$1
cache=$2
shift 3
# A precompiled header is made from a source that includes its header by the
# same name: clang would read the earlier one beside it, find its headers
# changed and stop. The one being replaced goes first.
header=0
output=
previous=
for argument in "$@"; do
    [ "$previous" = -x ] && [ "$argument" = c++-header ] && header=1
    [ "$previous" = -o ] && output=$argument
    previous=$argument
done
if [ "$header" = 1 ] && [ -n "$output" ]; then
    rm -f "$output"
fi
# The options the build gives GCC alone are ignored. The precompiled header
# records no time stamps and holds the headers it was made of: one that the
# cache made in another clone is still valid here, and names no file of it.
set -- -Wno-unknown-warning-option -Xclang -fno-pch-timestamp -Xclang -fmodules-embed-all-files "$@"
if [ "$cache" = - ]; then
    exec "$clang" "$@"
fi
exec "$cache" "$clang" "$@"
