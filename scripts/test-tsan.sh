#!/usr/bin/env bash
# The tests labelled "concurrency" built with ThreadSanitizer (JUCE included), in build/tsan: a
# host's threads around the processor, the editor and the bundle, and the update checker's thread,
# in the test program and through the bundle.
# The first report stops its program and fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only the programs of the labelled tests, and what they need.
BUILD_DIR=build/tsan TARGETS="concurrency-tests update-checker-tests update-bundle-tests" \
  bash scripts/build.sh Debug -DTAVELUNE_SANITIZER=thread -DTAVELUNE_BUILD_BENCHMARKS=OFF

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir build/tsan -L concurrency --output-on-failure -j"${JOBS:-$(nproc)}"
