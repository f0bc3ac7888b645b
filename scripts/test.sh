#!/usr/bin/env bash
# Installs what is missing, checks the layout of the code (scripts/check_format.sh), builds
# everything and runs every test (windows on Qt's offscreen platform); then builds every test and the replays of every fuzz corpus and past finding again
# with the address and undefined-behaviour sanitizers and runs them (scripts/sanitize.sh).
# Exit status 0 only when every test passed in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check_format.sh
bash scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300)
bash scripts/sanitize.sh
