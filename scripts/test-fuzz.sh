#!/usr/bin/env bash
# test-fuzz.sh [seconds]: runs the state-chunk fuzzer, then the settings-file fuzzer, each for a
# bounded time (60 s unless given), built by clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (JUCE included) in build/fuzz. The committed seed corpora are read, not
# written: what a run finds goes to a scratch corpus. A crash, a hang (an input running beyond
# 10 s) or a broken property fails the run; the input is kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}

CC=clang CXX=clang++ BUILD_DIR=build/fuzz TARGETS="state-chunk-fuzzer settings-file-fuzzer" \
  bash scripts/build.sh RelWithDebInfo -DTAVELUNE_SANITIZER=fuzzer

# Inputs reach a little past the largest state chunk the processor reads, and past the largest
# settings file the update checker reads (8 KiB).
chunk_limit=$(sed -n 's/^constexpr int kMaxStateChunkBytes = \([0-9]*\);.*/\1/p' plugin/StateChunkLimits.h)

findings=build/fuzz/findings
mkdir -p "$findings"
passed=0
failed=0

# fuzz <name> <max_len> <seed corpus>: one target's run, with its dictionary tests/fuzz/<name>.dict.
fuzz() {
  local name=$1 max_len=$2 seeds=$3
  local scratch=build/fuzz/$name-corpus log=build/fuzz/$name-run.log status=0
  rm -rf "$scratch"
  mkdir -p "$scratch"

  build/fuzz/tests/fuzz/$name-fuzzer -max_total_time="$seconds" -timeout=10 -max_len="$max_len" \
    -dict="tests/fuzz/$name.dict" -artifact_prefix="$findings/$name-" -print_final_stats=1 \
    "$scratch" "$seeds" 2>"$log" || status=$?

  echo "$name:"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" || true

  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
  else
    tail -n 60 "$log"
    echo "fuzz: $name finding kept in $findings/"
    failed=$((failed + 1))
  fi
}

fuzz state-chunk $((chunk_limit + 64)) tests/fuzz/corpus
fuzz settings-file 9000 tests/fuzz/settings-file-corpus

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
