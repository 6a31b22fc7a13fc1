#!/usr/bin/env bash
# Takes the game's reference screenshots headless (lobby, ocean, crate task, crew dialogue) into a folder, by
# running each automation script of scripts/screenshots/ against a fresh progress store.
# usage: scripts/screenshots.sh [OUTPUT_DIR]   (default: screenshots/; needs build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-screenshots}" && cd "${1:-screenshots}" && pwd)"
binary="$root/build/release/pelagora"
[ -x "$binary" ] || { echo "screenshots.sh: $binary is missing; run scripts/build.sh release first" >&2; exit 1; }
for script in "$root"/scripts/screenshots/*.txt; do
    data_dir="$(mktemp -d)"
    scene="$(sed -n '1s/^# scene: *//p' "$script")"
    echo "$(basename "$script")"
    (cd "$out" && "$binary" --headless --width 1280 --height 720 --seed 1 --data-dir "$data_dir" --scene "$scene" --script "$script")
    rm -rf "$data_dir"
done
echo "screenshots in $out"
