#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Pelagora need. Idempotent.
#   install-deps.sh [--fuzz]   (--fuzz: also clang and its libFuzzer runtime, for the fuzz preset)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libglm-dev nlohmann-json3-dev libsqlite3-dev
  libbullet-dev libsdl2-dev libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev libstb-dev libopenxr-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  xvfb xauth fonts-dejavu-core
)
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
