#!/usr/bin/env bash
# Builds the game (release: the program and its data folder, nothing else) and starts it from its program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quorvale
exec ./build/release/game/quorvale
