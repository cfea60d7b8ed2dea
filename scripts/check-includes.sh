#!/usr/bin/env bash
# Only src/platform may include the headers of SDL, OpenGL, SDL2_mixer, SDL2_image or pugixml.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
pattern='^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|epoxy/|GL/|GLES|EGL/|pugixml)'
hits=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' \
  | grep -v '^src/platform/' | xargs -r grep -nE "$pattern" || true)
if [ -n "$hits" ]; then
  echo "Platform headers included outside src/platform:"
  echo "$hits"
  exit 1
fi
