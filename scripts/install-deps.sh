#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, if any is missing.
# It says in one line what it installs; the package manager's own output goes to a log,
# shown only when the install fails.
set -euo pipefail
packages=(build-essential cmake pkg-config libsqlite3-dev libglm-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev
          fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  instead="as root: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: packages are missing and there is no sudo here; run this $instead" >&2
    exit 1
  fi
  # Asks for the password now, on the terminal, rather than inside the quiet part.
  if ! sudo -v; then
    echo "install-deps: sudo refused; run this $instead" >&2
    exit 1
  fi
  as_root=(sudo)
fi

log=$(mktemp "${TMPDIR:-/tmp}/vantorel-install-deps.XXXXXX")
echo "installing ${#missing[@]} Debian packages (${missing[*]}); details in $log"
if ! { "${as_root[@]}" apt-get update -qq &&
       "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: the install failed (the package manager's output is above and in $log)" >&2
  exit 1
fi
