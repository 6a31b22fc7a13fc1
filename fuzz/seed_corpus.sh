#!/usr/bin/env bash
# Fills OUT/scene and OUT/script with seeds for the fuzz targets: the game's own scene, prefab and
# data files, and the scripted playthroughs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: fuzz/seed_corpus.sh OUT}
mkdir -p "$out/scene" "$out/script"
find assets/scenes assets/prefabs assets/data -name '*.json' | while read -r f; do cp "$f" "$out/scene/$(echo "$f" | tr / _)"; done
cp tests/e2e/*.txt "$out/script/"
