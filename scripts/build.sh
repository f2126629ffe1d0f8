#!/usr/bin/env bash
# build.sh <Debug|Release> [cmake options...]: configures and builds build/<type, lower case>.
set -euo pipefail
cd "$(dirname "$0")/.."

type=${1:?build type}
shift
dir=build/$(echo "$type" | tr '[:upper:]' '[:lower:]')

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$dir/CMakeCache.txt" ] && generator=()

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "${generator[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
