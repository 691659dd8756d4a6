#!/usr/bin/env bash
# Builds everything and runs every test (unit and end-to-end) with g++,
# warnings as errors; then builds the same suite with clang++ under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it again; then
# the tests that run threads under ThreadSanitizer; last, the fuzz targets
# for a short fixed number of runs on their seeds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs=$(nproc)

echo "== browser test's packages (puppeteer-core; it drives the installed Chromium)"
(cd tests/browser && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
echo "== check test's package (the SARIF 2.1.0 schema)"
(cd tests/check && npm ci --ignore-scripts --no-audit --no-fund --silent)

echo "== g++ build, warnings as errors"
cmake -S . -B build/gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVA_WERROR=ON -DKORVA_BENCH=ON >/dev/null
cmake --build build/gcc -j"$jobs"
(cd build/gcc && ctest --output-on-failure -j"$jobs")

echo "== clang++ build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DKORVA_WERROR=ON -DKORVA_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs")

echo "== clang++ build with ThreadSanitizer: the tests whose code runs threads"
# process -j (its workers and group commits) and the interruption watch.
cmake -S . -B build/tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVA_WERROR=ON -DKORVA_SANITIZE_THREAD=ON >/dev/null
cmake --build build/tsan -j"$jobs" --target korva_cli_tests e2e_tests
threaded='^(korva_cli_tests\.(GroupCommit|TemporaryFiles)\.|e2e_tests\.(CommandProcess|CommandProgress|CommandInterrupted|DescriptorLimit|FullDisk)\.)'
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --output-on-failure -j"$jobs" -R "$threaded")

echo "== clang++ fuzz build: every fuzz target, a short fixed number of runs on its seeds"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVA_WERROR=ON -DKORVA_SANITIZE=ON -DKORVA_FUZZ=ON -DKORVA_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target xref_report_fuzz processing_fuzz \
  detokenise_fuzz detokenise_seeds exports_fuzz
# The tokenised reader starts from damaged copies of small, model and
# hoard programs, written the same on every run.
rm -rf build/fuzz/detokenise_seeds.d
build/fuzz/analyser/tokenised/detokenise_seeds build/fuzz/detokenise_seeds.d >/dev/null
for target in lister/xref_report_fuzz:lister/fuzz_seeds \
  analyser/menu/processing_fuzz:analyser/menu/fuzz_seeds \
  analyser/tokenised/detokenise_fuzz:build/fuzz/detokenise_seeds.d \
  export/exports_fuzz:analyser/menu/fuzz_seeds; do
  binary=build/fuzz/${target%%:*}
  seeds=${target#*:}
  work=$(mktemp -d)
  # A fixed number of runs from a fixed seed: the same inputs every time.
  if ! "$binary" -runs=5000 -seed=1 -timeout=10 -max_len=4096 "$work" "$seeds" >"$work.log" 2>&1; then
    cat "$work.log"
    exit 1
  fi
  echo "$binary: $(tail -n 1 "$work.log")"
  rm -rf "$work" "$work.log"
done
