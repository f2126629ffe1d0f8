#!/usr/bin/env bash
# build.sh <Debug|Release|RelWithDebInfo> [cmake options...]: configures and builds build/<type, lower case>.
# BUILD_DIR=<dir> builds there instead, TARGETS="<target>..." builds only those targets (and what
# they need), JOBS=<n> runs that many compile jobs at once (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

type=${1:?build type}
shift
dir=${BUILD_DIR:-build/$(echo "$type" | tr '[:upper:]' '[:lower:]')}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$dir/CMakeCache.txt" ] && generator=()

targets=()
for target in ${TARGETS:-}; do
  targets+=(--target "$target")
done

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "${generator[@]}" "$@" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}" "${targets[@]}"
