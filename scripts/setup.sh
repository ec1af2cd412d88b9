#!/usr/bin/env bash
# Fresh machine to working plug-in: installs the packages, builds the VST3 bundle (Release, link-time
# optimised) and the render tool, installs the bundle into ~/.vst3 and renders a short demo through it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --parallel "$(nproc)" --target TorvaneQuellos_VST3 torvane-render
cmake --install build
./build/tools/torvane-render --output torvane-demo.wav
