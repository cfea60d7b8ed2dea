#!/usr/bin/env bash
# Only src/platform may include the headers of SDL, OpenGL, SDL2_mixer, SDL2_image or pugixml,
# and no folder of src/ includes one above it (platform <- engine <- gui <- game).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
status=0
pattern='^\s*#\s*include\s*[<"](SDL2?/|SDL[_.]|epoxy/|GL/|GLES|EGL/|pugixml)'
hits=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' \
  | grep -v '^src/platform/' | xargs -r grep -nE "$pattern" || true)
if [ -n "$hits" ]; then
  echo "Platform headers included outside src/platform:"
  echo "$hits"
  status=1
fi
layers=(platform engine gui game)
for i in "${!layers[@]}"; do
  higher=("${layers[@]:$((i + 1))}")
  [ ${#higher[@]} -eq 0 ] && continue
  alt=$(IFS='|'; echo "${higher[*]}")
  hits=$(git ls-files -co --exclude-standard -- "src/${layers[$i]}/" \
    | grep -E '\.(h|hpp|cpp|cc)$' \
    | xargs -r grep -nE "^\s*#\s*include\s*\"(\.\./)*($alt)/" || true)
  if [ -n "$hits" ]; then
    echo "src/${layers[$i]} includes a folder above it:"
    echo "$hits"
    status=1
  fi
done
exit $status
