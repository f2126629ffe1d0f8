#!/usr/bin/env bash
# What CI runs (.ci/run): installs what is needed, then the test lanes in turn. Each lane fails the
# run on any finding; when all pass, the last lines recap each lane's time and result.
#   debug  the whole suite, Debug build (scripts/test-debug.sh)
#   asan   the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-asan.sh)
#   tsan   the concurrency tests under ThreadSanitizer (scripts/test-tsan.sh)
#   fuzz   the state-chunk fuzzer for a minute (scripts/test-fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
mkdir -p build

recap=()
for lane in debug asan tsan fuzz; do
  echo "=== $lane"
  start=$SECONDS
  bash "scripts/test-$lane.sh" 2>&1 | tee "build/$lane-lane.log"
  result=$(grep -E 'tests passed|^fuzz: [0-9]+ passed' "build/$lane-lane.log" | tail -n 1)
  recap+=("$(printf '%-5s %5d s  %s' "$lane" $((SECONDS - start)) "$result")")
done

echo "=== all lanes"
printf '%s\n' "${recap[@]}"
