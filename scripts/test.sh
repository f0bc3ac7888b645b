#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (windows on Qt's offscreen
# platform). Exit status 0 only when every test passed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300
