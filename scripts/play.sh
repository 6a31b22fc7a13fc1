#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it in desktop mode. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh release
exec ./build/release/pelagora "$@"
