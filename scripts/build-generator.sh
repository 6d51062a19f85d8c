#!/usr/bin/env bash
# Sourced by the scripts that configure a build tree: new trees are made for Ninja when it is
# installed (scripts/setup.sh installs it). Ninja compiles a library's sources while the libraries
# below it are still compiling, where Make waits for each library to be linked first, and a cold
# build takes half the time. A tree made earlier keeps the generator it was made with (CMake
# reads CMAKE_GENERATOR only when it makes a tree), and a generator set by hand wins.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi
