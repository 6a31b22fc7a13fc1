#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs every test: unit tests,
# the scene check and the scripted end-to-end playthroughs (under Xvfb, for the windowed tests).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh ci
cd build/ci
# Windowed-mode tests need an X server: run everything under a virtual one.
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 600
