#!/usr/bin/env bash
# Shows how much of each reader the fuzz corpora reach: builds the corpus replays with clang's
# source-based coverage into ./build-fuzz-coverage, replays fuzz/corpus/TARGET and
# fuzz/findings/TARGET through each target, and prints the line and region coverage of the
# source files the target reads with.
#
#   bash scripts/fuzz_coverage.sh [TARGET...]     (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."

# The source files each target is about.
declare -A sources=(
  [data_file]="datafile/data_file.cpp base/text_encoding.cpp datafile/bulk_numbers.cpp"
  [data_numbers]="datafile/bulk_numbers.cpp base/numbers.cpp"
  [settings]="base/ini_document.cpp base/text_encoding.cpp"
  [valve_program]="measurement/valve_program.cpp"
  [step_program]="measurement/step_program.cpp instrument/module_codes.cpp"
  [peaks]="analysis/peak_evaluation.cpp"
  [sample_file]="analysis/sample_table.cpp analysis/number_text.cpp"
  [journal]="journal/journal_format.cpp"
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|_fuzz\.cpp$||')

bash scripts/setup.sh fuzz
cmake -S . -B build-fuzz-coverage -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O1 -fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
  -DQUENDRA_BUILD_TESTS=OFF -DQUENDRA_BUILD_BENCH=OFF -DQUENDRA_FUZZ=ON >/dev/null
nice -n 19 cmake --build build-fuzz-coverage --target $(printf '%s_replay ' "${targets[@]}")

for t in "${targets[@]}"; do
  inputs=("fuzz/corpus/$t")
  [ -d "fuzz/findings/$t" ] && inputs+=("fuzz/findings/$t")
  profile=build-fuzz-coverage/$t
  LLVM_PROFILE_FILE="$profile.profraw" "build-fuzz-coverage/bin/${t}_replay" "${inputs[@]}" 2>/dev/null
  llvm-profdata merge -sparse "$profile.profraw" -o "$profile.profdata"
  echo "== $t ($(find "${inputs[@]}" -type f | wc -l) inputs)"
  # shellcheck disable=SC2086
  llvm-cov report "build-fuzz-coverage/bin/${t}_replay" -instr-profile="$profile.profdata" ${sources[$t]} |
    awk -v files="${sources[$t]}" 'BEGIN { n = split(files, f, " "); for (i = 1; i <= n; ++i) named[f[i]] = 1 }
         $1 in named { printf "  %-36s lines %6s  regions %6s\n", $1, $10, $4 }'
done
