#!/usr/bin/env bash
# A short, repeatable run of one fuzz target: a fixed number of inputs from a
# fixed random seed, over the given corpus folders, writing new inputs only
# into a fresh work folder.
#   run-short.sh <fuzz program> <inputs> <work folder> <corpus folders...>
set -euo pipefail
bin=$1 runs=$2 work=$3
shift 3
if [[ ! -x $bin ]]; then
  echo "$bin is not built: cmake --preset fuzz && cmake --build --preset fuzz"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
exec "$bin" -seed=1 -runs="$runs" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work" "$@"
