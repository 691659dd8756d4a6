#!/usr/bin/env bash
# Builds everything and runs every test (unit and end-to-end) with g++,
# warnings as errors; then builds the same suite with clang++ under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it again; then
# the tests that run threads under ThreadSanitizer; last, the fuzz targets
# for a short fixed number of runs on their seeds. The last line it prints
# is always the count of those stages, for CI to read: "test.sh: 8 passed,
# 0 failed" (the three builds with their tests, the fuzz build and each
# fuzz target's runs).
set -euo pipefail
cd "$(dirname "$0")"
passed=0 failed=0 running=""
begin() { # begin NAME: a stage starts; it fails unless passed() follows
  running=$1
  echo "== $1"
}
passed() {
  passed=$((passed + 1))
  running=""
}
summary() {
  local status=$?
  if [ -n "$running" ]; then
    failed=$((failed + 1))
    echo "test.sh: failed: $running"
  elif [ "$status" -ne 0 ]; then
    failed=$((failed + 1))
    echo "test.sh: failed outside the stages (status $status)"
  fi
  echo "test.sh: $passed passed, $failed failed"
}
trap summary EXIT
scripts/deps.sh test
jobs=$(nproc)

# npm ci in a folder only when its lock file changed since the last install
# there (the lock file's hash is kept beside the packages it installed).
npm_ci() { # npm_ci FOLDER [NPM CI OPTIONS...]
  local folder=$1 hash installed
  shift
  hash=$(sha256sum "$folder/package-lock.json" | cut -d' ' -f1)
  installed=$folder/node_modules/.korva-lock-sha256
  if [ "$(cat "$installed" 2>/dev/null)" = "$hash" ]; then
    echo "up to date with $folder/package-lock.json"
    return
  fi
  (cd "$folder" && npm ci --no-audit --no-fund --silent "$@")
  echo "$hash" >"$installed"
}
export PUPPETEER_SKIP_DOWNLOAD=1
echo "== browser test's packages (puppeteer-core; it drives the installed Chromium)"
npm_ci tests/browser
echo "== check test's package (the SARIF 2.1.0 schema)"
npm_ci tests/check --ignore-scripts

begin "g++ build, warnings as errors"
cmake -S . -B build/gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVA_WERROR=ON -DKORVA_BENCH=ON >/dev/null
cmake --build build/gcc -j"$jobs"
(cd build/gcc && ctest --output-on-failure -j"$jobs")
passed

begin "clang++ build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DKORVA_WERROR=ON -DKORVA_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs")
passed

begin "clang++ build with ThreadSanitizer: the tests whose code runs threads"
# process -j (its workers and group commits) and the interruption watch.
cmake -S . -B build/tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVA_WERROR=ON -DKORVA_SANITIZE_THREAD=ON >/dev/null
cmake --build build/tsan -j"$jobs" --target korva_cli_tests e2e_tests
threaded='^(korva_cli_tests\.(GroupCommit|TemporaryFiles)\.|e2e_tests\.(CommandProcess|CommandProgress|CommandInterrupted|DescriptorLimit|FullDisk)\.)'
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --output-on-failure -j"$jobs" -R "$threaded")
passed

begin "clang++ fuzz build: every fuzz target, a short fixed number of runs on its seeds"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVA_WERROR=ON -DKORVA_SANITIZE=ON -DKORVA_FUZZ=ON -DKORVA_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target xref_report_fuzz processing_fuzz \
  detokenise_fuzz detokenise_seeds exports_fuzz
# The tokenised reader starts from damaged copies of small, model and
# hoard programs, written the same on every run.
rm -rf build/fuzz/detokenise_seeds.d
build/fuzz/formats/tokenised/detokenise_seeds build/fuzz/detokenise_seeds.d >/dev/null
passed
for target in faces/lister/xref_report_fuzz:faces/lister/fuzz_seeds \
  faces/menu/processing_fuzz:faces/menu/fuzz_seeds \
  formats/tokenised/detokenise_fuzz:build/fuzz/detokenise_seeds.d \
  export/exports_fuzz:faces/menu/fuzz_seeds; do
  binary=build/fuzz/${target%%:*}
  seeds=${target#*:}
  begin "fuzz $binary"
  work=$(mktemp -d)
  # A fixed number of runs from a fixed seed: the same inputs every time.
  if ! "$binary" -runs=5000 -seed=1 -timeout=10 -max_len=4096 "$work" "$seeds" >"$work.log" 2>&1; then
    cat "$work.log"
    exit 1
  fi
  echo "$binary: $(tail -n 1 "$work.log")"
  rm -rf "$work" "$work.log"
  passed
done
