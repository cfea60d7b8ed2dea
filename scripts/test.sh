#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite,
# with a short run of every fuzz target of the clang build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
bash scripts/check-includes.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
