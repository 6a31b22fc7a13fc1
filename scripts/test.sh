#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test: unit tests,
# the scene check and the scripted end-to-end playthroughs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh ci
cd build/ci
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
