#!/usr/bin/env bash
# Builds korvatex and korvatx1 and starts the analyser in this terminal.
# Options after run.sh are passed on (for instance --printer out.prn).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DKORVA_TESTS=OFF -DKORVA_WERROR=OFF >/dev/null
cmake --build build/run -j"$(nproc)" --target korvatex korvatx1 >/dev/null
exec build/run/korvatex "$@"
