#!/usr/bin/env bash
# Builds Tavelune.vst3 and renders a generated demo signal through it with the host harness.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
bash scripts/build.sh Release -DTAVELUNE_BUILD_TESTS=OFF

mkdir -p out
build/release/tools/tavelune-demo-signal out/demo-clean.wav 8 >/dev/null
build/release/tools/tavelune-host render build/release/Tavelune.vst3 out/demo-clean.wav out/demo-tape.wav \
  --set wowDrift=30 --set hissAge=25 >/dev/null

echo "Clean input:  $(pwd)/out/demo-clean.wav"
echo "Through tape: $(pwd)/out/demo-tape.wav"
