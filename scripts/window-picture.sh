#!/usr/bin/env bash
# Draws the picture of the window that the README shows, docs/window.png: the window at 100 per cent
# as tavelune-editor-shots draws it, with the fonts that set-up installs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh
TARGETS=tavelune-editor-shots bash scripts/build.sh Release -DTAVELUNE_BUILD_TESTS=OFF >/dev/null

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
build/release/tools/tavelune-editor-shots "$shots" >/dev/null

mkdir -p docs
cp "$shots/editor-100.png" docs/window.png
echo "$(pwd)/docs/window.png"
