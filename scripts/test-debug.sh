#!/usr/bin/env bash
# The whole test suite in a Debug build, JUCE's assertions on (each one fails its test).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh Debug -DTAVELUNE_BUILD_TESTS=ON
ctest --test-dir build/debug --output-on-failure -j"${JOBS:-$(nproc)}"
