#!/usr/bin/env bash
# test-fuzz.sh [seconds]: runs the state-chunk fuzzer for a bounded time (60 s unless given),
# built by clang with libFuzzer and AddressSanitizer (JUCE included) in build/fuzz. The committed
# seed corpus is read, not written: what the run finds goes to a scratch corpus. A crash, a hang
# (an input running beyond 10 s) or a broken property fails the run; the input is kept in
# build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}

CC=clang CXX=clang++ BUILD_DIR=build/fuzz TARGETS=state-chunk-fuzzer \
  bash scripts/build.sh RelWithDebInfo -DTAVELUNE_SANITIZER=fuzzer

# Inputs reach a little past the largest chunk the processor reads.
limit=$(sed -n 's/^constexpr int kMaxStateChunkBytes = \([0-9]*\);.*/\1/p' plugin/StateChunkLimits.h)
max_len=$((limit + 64))

scratch=build/fuzz/corpus
findings=build/fuzz/findings
rm -rf "$scratch"
mkdir -p "$scratch" "$findings"

status=0
build/fuzz/tests/fuzz/state-chunk-fuzzer -max_total_time="$seconds" -timeout=10 -max_len="$max_len" \
  -dict=tests/fuzz/state-chunk.dict -artifact_prefix="$findings/" -print_final_stats=1 \
  "$scratch" tests/fuzz/corpus 2>build/fuzz/run.log || status=$?

grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' build/fuzz/run.log || true

if [ "$status" -eq 0 ]; then
  echo "fuzz: 1 passed, 0 failed"
else
  tail -n 60 build/fuzz/run.log
  echo "fuzz: finding kept in $findings/"
  echo "fuzz: 0 passed, 1 failed"
fi

exit "$status"
