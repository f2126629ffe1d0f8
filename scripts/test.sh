#!/usr/bin/env bash
# Builds everything with assertions on and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
bash scripts/build.sh Debug -DTAVELUNE_BUILD_TESTS=ON
ctest --test-dir build/debug --output-on-failure -j"$(nproc)"
