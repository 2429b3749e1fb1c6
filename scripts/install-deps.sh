#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, if any is missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libsqlite3-dev libglm-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev
          fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
