#!/usr/bin/env bash
# Fresh machine to working plug-in: installs the packages, builds the VST3 in Release, installs it into
# ~/.vst3 and renders a short demo through it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)" --target TorvaneQuellos_VST3
cmake --install build
