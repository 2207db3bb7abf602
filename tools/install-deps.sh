#!/usr/bin/env bash
# Installs the Debian packages Crossrace needs to build, play and test.
# Packages already present are left alone; nothing is fetched but Debian's.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  fonts-liberation fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  clang clang-format libclang-rt-14-dev
  xvfb xauth xdotool imagemagick
  x11-utils desktop-file-utils appstream
  # The OpenGL ES 2 backend (engine/gles) and its tests: EGL and GLES 2 with
  # Mesa's software renderer, usable without a window system.
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
)
# A build of its own (the WebAssembly one, say) names its extra packages as
# arguments.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
