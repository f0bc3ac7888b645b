#!/usr/bin/env bash
# Runs one fuzz target for a while and keeps what it finds.
#
#   bash scripts/fuzz.sh TARGET [SECONDS]      (targets: the *_fuzz.cpp files in fuzz/; default 600 s)
#
# Builds the target with clang, libFuzzer and the address and undefined-behaviour sanitizers into
# ./build-fuzz and runs it at the lowest priority on a scratch copy of fuzz/corpus/TARGET, with the
# dictionary fuzz/dict/TARGET.dict. Afterwards the inputs that reach code the repository's corpus
# does not reach yet are merged into fuzz/corpus/TARGET (libFuzzer's -merge=1 on code edges, so the
# corpus stays small). A failure leaves its input in build-fuzz/findings/TARGET; once the fault is
# fixed, keep that input in fuzz/findings/TARGET under a name that says what it shows, and the tests
# replay it from then on. Arguments after SECONDS go to libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: $0 TARGET [SECONDS] [libFuzzer options...]" >&2
  echo "targets: $(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./||; s|_fuzz\.cpp$||' | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
if [ ! -f "fuzz/${target}_fuzz.cpp" ]; then
  echo "no fuzz target '${target}' (fuzz/${target}_fuzz.cpp)" >&2
  exit 2
fi

bash scripts/setup.sh fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUENDRA_BUILD_TESTS=OFF -DQUENDRA_BUILD_BENCH=OFF -DQUENDRA_FUZZ=ON >/dev/null
nice -n 19 cmake --build build-fuzz --target "fuzz_${target}"

corpus=fuzz/corpus/${target}
work=build-fuzz/corpus/${target}
findings=build-fuzz/findings/${target}
mkdir -p "$corpus" "$work" "$findings"
cp -n "$corpus"/* "$work"/ 2>/dev/null || true

status=0
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
  nice -n 19 "build-fuzz/bin/fuzz_${target}" "$work" \
  -dict="fuzz/dict/${target}.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@" || status=$?

# Keep only the inputs that add coverage to what the repository already holds.
nice -n 19 "build-fuzz/bin/fuzz_${target}" -merge=1 -use_counters=0 "$corpus" "$work" 2>&1 | grep -E 'MERGE-OUTER: [0-9]+ new files' || true

# libFuzzer ends with 72 when it is interrupted (Ctrl-C, SIGINT): a shortened run, not a finding.
if [ "$status" -eq 72 ]; then
  echo "fuzz_${target} was interrupted" >&2
  status=0
elif [ "$status" -ne 0 ]; then
  echo "fuzz_${target} stopped on a failure; its input is in $findings/" >&2
fi
exit "$status"
