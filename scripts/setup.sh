#!/usr/bin/env bash
# Installs the Debian packages Mindloft needs to build, test and run; does nothing when all are there.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libqoi-dev zlib1g-dev libfontconfig-dev
  appstream desktop-file-utils fonts-wqy-microhei fonts-noto-color-emoji xvfb xauth python3
  clang libclang-rt-dev
  emscripten chromium dpkg-dev tcl xz-utils)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
# The browser build (scripts/web.sh) builds its libraries from Debian's source packages: the same
# archives apt already uses, as source entries (not the security archive, whose sources may lag).
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "adding Debian's source packages to apt"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb/ && !/security/ && /debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    true
  done | $SUDO tee /etc/apt/sources.list.d/mindloft-deb-src.sources >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n '/security/d; s/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/mindloft-deb-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi
