#!/usr/bin/env bash
# Builds korvatex and korvatx1 in the project and starts the analyser in the
# directory run.sh was started from, so that the programs named there are
# found. Options after run.sh are passed on (for instance --printer out.prn,
# or a command: ./run.sh process PROG.BAS).
set -euo pipefail
project=$(cd "$(dirname "$0")" && pwd)
build=$project/build/run
(cd "$project" && scripts/deps.sh run)
if [ ! -x "$build/korvatex" ]; then
  echo "Building korvatex in $build (the first build takes about half a minute) ..." >&2
fi
log=$(mktemp "${TMPDIR:-/tmp}/korvatex-build.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$project" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVA_TESTS=OFF \
         -DKORVA_WERROR=OFF &&
       cmake --build "$build" -j"$(nproc)" --target korvatex korvatx1; } >"$log" 2>&1; then
  grep -E -A5 'error|Error' "$log" >&2 || cat "$log" >&2
  echo "run.sh: the build failed; the messages above are the compiler's" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$build/korvatex" "$@"
