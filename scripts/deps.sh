#!/usr/bin/env bash
# Checks the Debian packages the build needs; installs the missing ones when
# run as root, otherwise prints the exact install line and fails.
# Usage: scripts/deps.sh [run|test]
set -euo pipefail
mode=${1:-test}
packages=(cmake g++ make libncurses-dev libcli11-dev nlohmann-json3-dev graphviz)
if [ "$mode" = test ]; then
  packages+=(clang libclang-rt-14-dev libgtest-dev libgmock-dev tmux universal-ctags vim mandoc dpkg-dev
    python3-jsonschema chromium neovim emacs-nox elpa-eglot)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The browser test drives Chromium from Node.js; a machine whose Node.js
# came from elsewhere may already have npm without Debian's package.
if [ "$mode" = test ] && ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
