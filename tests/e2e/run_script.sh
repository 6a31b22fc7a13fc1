#!/usr/bin/env bash
# Runs one automation script headless against a fresh, empty progress store.
# usage: run_script.sh PELAGORA_BINARY SCRIPT [extra pelagora flags]
set -euo pipefail
binary="$1"; script="$2"; shift 2
data_dir="$(mktemp -d)"
trap 'rm -rf "$data_dir"' EXIT
# A script may name its start scene in a first-line comment: "# scene: NAME".
scene="$(sed -n '1s/^# scene: *//p' "$script")"
# A small framebuffer, drawn every fourth frame (and whenever a script takes a screenshot): the
# playthroughs check the game's state, and llvmpipe renders on the CPU.
# The log file stays with the run; when the run fails, its end is shown with the failure.
args=(--headless --width 480 --height 270 --render-every 4 --dt 0.02 --seed 1 --data-dir "$data_dir" --log "$data_dir/pelagora.log" --script "$script")
if [ -n "$scene" ]; then args+=(--scene "$scene"); fi
# And a framebuffer size of its own in a comment line "# size: W H" (a panel wider than the small one).
read -r width height < <(sed -n 's/^# size: *//p' "$script" | head -1) || true
if [ -n "${width:-}" ]; then args+=(--width "$width" --height "$height"); fi
status=0
"$binary" "${args[@]}" "$@" || status=$?
if [ "$status" -ne 0 ] && [ -f "$data_dir/pelagora.log" ]; then
    echo "--- the end of the run's log ---" >&2
    tail -n 60 "$data_dir/pelagora.log" >&2
fi
exit "$status"
