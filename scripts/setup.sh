#!/usr/bin/env bash
# Installs everything the build needs, idempotently: Debian packages with apt-get, then Debian's
# JUCE 8.0.6 source package unpacked into .cache/, then the typefaces fetched with npm and converted
# to TTF in .cache/fonts/. Safe to run again; it only does what is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev libasound2-dev
  libpng-dev libjpeg-dev zlib1g-dev libexpat1-dev nlohmann-json3-dev
  libharfbuzz0b   # the system's text shaper, which a test loads first as GTK hosts do
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  woff2
  clang libclang-rt-14-dev
)

# Machines that already carry a Node.js of their own (with its npm) keep it: Debian's npm package
# conflicts with such an install.
command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

"$root/scripts/fetch-juce.sh"
"$root/scripts/fetch-fonts.sh"
