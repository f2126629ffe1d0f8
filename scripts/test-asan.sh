#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (JUCE included),
# in build/asan. Any finding, a leak included, stops its program with a report and fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=build/asan bash scripts/build.sh Debug -DTAVELUNE_SANITIZER=address -DTAVELUNE_BUILD_BENCHMARKS=OFF

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j"${JOBS:-$(nproc)}"
