#!/usr/bin/env bash
# Configures and builds Quendra into ./build (Release with debug information). Compiled with
# clang, which builds this code about twice as fast as g++ (its precompiled headers are read
# lazily, g++ reads all of them for every file); CXX=g++ bash scripts/build.sh builds with g++.
# With CI set (as CI services set it), every warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror >/dev/null
cmake --build build -j "$(nproc)"
