#!/usr/bin/env bash
# Installs what building, running and testing Quendra needs on Debian 12, from Debian's packages.
# Only missing packages are installed, so a second run costs a few seconds.
# clang and its sanitizer run-time build the sanitized tests (scripts/sanitize.sh) and the fuzz
# targets; clang-format lays the code out (.clang-format), clang-tidy checks it (.clang-tidy); "setup.sh fuzz" adds the coverage tools of
# scripts/fuzz_coverage.sh.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql postgresql
  libgtest-dev libbenchmark-dev
  fonts-liberation locales
  xvfb xauth poppler-utils python3
  clang libclang-rt-14-dev clang-format clang-tidy
  desktop-file-utils appstream libxml2-utils shared-mime-info dpkg-dev file lintian
)
if [ "${1:-}" = fuzz ]; then
  packages+=(llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale with "," as decimal separator, so the tests can show that no number depends on it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null || echo "note: could not generate de_DE.UTF-8"
fi
