#!/usr/bin/env bash
# Builds the tests with the address and undefined-behaviour sanitizers into ./build-sanitize and
# runs them, together with the replay of every fuzz corpus and past finding (fuzz/). Any sanitizer
# report fails the run: every check is built to stop at its first report (-fno-sanitize-recover),
# the address sanitizer ends the program with an error, and memory lost at exit counts as a
# report too (leak detection on).
#
#   bash scripts/sanitize.sh          every test, windows included (what scripts/test.sh runs)
#   bash scripts/sanitize.sh core     the tests of the libraries and the fuzz replays only: about
#                                     half the build
#
# With CI set, every warning is an error, as in scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
# clang builds this about a third faster than g++; -O1 keeps the sanitized tests quick, line
# tables are all a report needs, and the benchmarks are left out.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=None -DQUENDRA_BUILD_BENCH=OFF -DQUENDRA_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
selection=()
if [ "${1:-}" = core ]; then
  cmake --build build-sanitize -j "$(nproc)" --target quendra_core_checks
  selection=(-L core)
else
  cmake --build build-sanitize -j "$(nproc)"
  # The package check looks at how the program is packed, not at its memory.
  selection=(-E '^packaging$')
fi
cd build-sanitize
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j "$(nproc)" --timeout 600 "${selection[@]}"
