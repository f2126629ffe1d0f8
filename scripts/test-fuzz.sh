#!/usr/bin/env bash
# test-fuzz.sh [seconds]: runs the state-chunk fuzzer, then the settings-file fuzzer, each for a
# bounded time (60 s unless given), built by clang with libFuzzer and AddressSanitizer (JUCE
# included) in build/fuzz. The committed seed corpora are read, not written: what a run finds goes
# to a scratch corpus. A crash, a hang (an input running beyond 10 s) or a broken property fails
# the run; the input is kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}

CC=clang CXX=clang++ BUILD_DIR=build/fuzz TARGETS="state-chunk-fuzzer settings-file-fuzzer" \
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

settings_scratch=build/fuzz/settings-file-corpus
rm -rf "$settings_scratch"
mkdir -p "$settings_scratch"

settings_status=0
build/fuzz/tests/fuzz/settings-file-fuzzer -max_total_time="$seconds" -timeout=10 -max_len=9000 \
  -dict=tests/fuzz/settings-file.dict -artifact_prefix="$findings/settings-file-" -print_final_stats=1 \
  "$settings_scratch" tests/fuzz/settings-file-corpus 2>build/fuzz/settings-file-run.log || settings_status=$?

passed=0
failed=0

for run in "state-chunk $status build/fuzz/run.log" "settings-file $settings_status build/fuzz/settings-file-run.log"; do
  read -r name result log <<<"$run"
  echo "$name:"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" || true

  if [ "$result" -eq 0 ]; then
    passed=$((passed + 1))
  else
    tail -n 60 "$log"
    echo "fuzz: $name finding kept in $findings/"
    failed=$((failed + 1))
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
