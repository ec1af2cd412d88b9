#!/usr/bin/env bash
# Installs what building and testing Torvane Quellos needs on Debian 12. JUCE comes from Debian's
# juce-modules-source, which pulls in every library JUCE itself needs.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang-format
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
