#!/usr/bin/env bash
# Builds korvatex and korvatx1 in the project and starts the analyser in the
# directory run.sh was started from, so that the programs named there are
# found. Options after run.sh are passed on (for instance --printer out.prn,
# or a command: ./run.sh process PROG.BAS).
#   ./run.sh --install [PREFIX]   installs the programs, their manual pages
#                                 and the shell completions (default
#                                 PREFIX: /usr/local)
# The build is configured once; later calls only bring it up to date (the
# build itself configures again when a CMakeLists.txt changed), and when no
# source is newer than the last build they start the program at once.
set -euo pipefail
project=$(cd "$(dirname "$0")" && pwd)
build=$project/build/run
stamp=$build/.run-built
# No source, CMake file or script newer than the last build.
up_to_date() {
  [ -f "$stamp" ] && [ -x "$build/korvatex" ] && [ -x "$build/korvatx1" ] &&
    [ -z "$(find "$project" -path "$project/build" -prune -o -path "$project/.git" -prune -o \
      -newer "$stamp" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.in' -o \
      -name 'CMakeLists.txt' -o -name '*.cmake' \) -print -quit)" ]
}
if [ "${1:-}" != --install ] && up_to_date; then
  exec "$build/korvatex" "$@"
fi
(cd "$project" && scripts/deps.sh run)
log=$(mktemp "${TMPDIR:-/tmp}/korvatex-build.XXXXXX")
trap 'rm -f "$log"' EXIT
configured=no
[ -f "$build/CMakeCache.txt" ] && configured=yes
[ "$configured" = yes ] ||
  echo "Building korvatex in $build (the first build takes about half a minute) ..." >&2
configure() {
  [ "$configured" = yes ] ||
    cmake -S "$project" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVA_TESTS=OFF -DKORVA_WERROR=OFF
}
if ! { configure && cmake --build "$build" -j"$(nproc)" --target korvatex korvatx1; } >"$log" 2>&1; then
  grep -E -A5 'error|Error' "$log" >&2 || cat "$log" >&2
  echo "run.sh: the build failed; the messages above are the compiler's" >&2
  exit 1
fi
touch "$stamp"
if [ "${1:-}" = --install ]; then
  prefix=${2:-/usr/local}
  # Everything the installation takes (the completions are made by the build).
  cmake --build "$build" -j"$(nproc)" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  cmake --install "$build" --prefix "$prefix"
  exit 0
fi
rm -f "$log"
trap - EXIT
exec "$build/korvatex" "$@"
