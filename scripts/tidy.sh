#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the product code (not the tests, benchmarks
# or fuzz targets), every processor at once, on the compile commands of ./build (scripts/build.sh
# makes them; its generated sources must exist, so build first). Exit status 0 only when no check
# fires.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || bash scripts/build.sh
folders='base|dialogs|instrument|measurement|graph|datafile|journal|report|analysis|archive|session|cli|app'
run-clang-tidy -p build -j "$(nproc)" -quiet "$PWD/($folders)/"
