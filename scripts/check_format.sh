#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says; names the files that
# are not. "check_format.sh --fix" lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
  echo "These files are not laid out as .clang-format says (scripts/check_format.sh --fix lays them out):"
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f"
  done
  exit 1
fi
