#!/usr/bin/env bash
# Graphviz reads the flow graph of every corpus program and fixture (its
# parser, nop -p: laying out a graph of a thousand blocks takes dot
# seconds), and dot draws every subroutine graph, as the page does; svg
# renders through dot, and says how to install Graphviz when dot is not on
# PATH.
# Usage: graph_test.sh KORVATEX FIXTURES CORPUS
set -euo pipefail
korvatex=$(realpath "$1") fixtures=$(realpath "$2") corpus=$3
if ! command -v dot >/dev/null; then
  echo "SKIP: Graphviz's dot is not installed (scripts/deps.sh installs it)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  failures=$((failures + 1))
  [ "$failures" -le 20 ] && echo "FAIL: $*"
  return 0
}
programs=("$fixtures"/*.BAS)
if [ -d "$corpus" ]; then programs+=("$corpus"/*.BAS); else echo "corpus absent: fixtures only"; fi
for program in "${programs[@]}"; do
  for calls in "" --calls; do
    status=0
    "$korvatex" export dot $calls -o "$work/graph.dot" "$program" 2>/dev/null || status=$?
    [ "$status" -le 1 ] || fail "$program: export dot $calls ended with $status"
    if [ -z "$calls" ]; then reader=(nop -p); else reader=(dot -Tsvg -o /dev/null); fi
    "${reader[@]}" "$work/graph.dot" 2>"$work/dot.err" ||
      fail "$program: ${reader[0]} rejects the graph ($calls): $(head -c 300 "$work/dot.err")"
  done
done

"$korvatex" export svg -o "$work/flow.svg" "$fixtures/FLOW.BAS"
grep -q '<svg' "$work/flow.svg" || fail "svg export holds no picture"

# The picture is drawn for a reader: a title, a legend, a frame for each
# routine named by its remark, links to the page when one is named.
"$korvatex" export svg --link-to FLOW.html -o "$work/linked.svg" "$fixtures/FLOW.BAS"
grep -q 'FLOW.BAS — flow of the program by routine' "$work/flow.svg" || fail "svg has no title"
grep -q '>Legend<' "$work/flow.svg" || fail "svg has no legend"
grep -q '>main program, from 10 A SMALL FLOW<' "$work/flow.svg" ||
  fail "svg does not frame the main program by its remark"
[ "$(grep -c 'class="cluster"' "$work/flow.svg")" -ge 4 ] || fail "svg not drawn by routine"
grep -q 'xlink:href' "$work/flow.svg" && fail "svg links without --link-to"
grep -q 'xlink:href="FLOW.html#L1000"' "$work/linked.svg" || fail "svg nodes do not link to the page"
# One routine alone, what it calls drawn outside it.
"$korvatex" export svg --routine 1000 -o "$work/routine.svg" "$fixtures/FLOW.BAS"
grep -q 'flow of the routine at 1000' "$work/routine.svg" || fail "--routine: no title"
grep -q '>GOSUB 2000<' "$work/routine.svg" || fail "--routine: the call out is not drawn"
grep -q '>20&#45;40<' "$work/routine.svg" && fail "--routine draws the main program"
status=0
"$korvatex" export svg --routine 7 -o "$work/none.svg" "$fixtures/FLOW.BAS" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -q -- '--routine 7: no line' "$work/err" ||
  fail "--routine of no line: status $status, $(cat "$work/err")"
status=0
"$korvatex" export svg --calls --routine 1000 "$fixtures/FLOW.BAS" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--calls with --routine ends with $status"
# The largest program's flow, by routine, stays a picture dot can draw.
if [ -d "$corpus" ]; then
  largest=$(ls -S "$corpus"/*.BAS | head -1)
  "$korvatex" export svg -o "$work/large.svg" "$largest" 2>/dev/null || fail "$largest: svg failed"
  grep -q 'class="cluster"' "$work/large.svg" || fail "$largest: not drawn by routine"
fi

# Without dot on PATH: a clear message, status 1, no output file.
mkdir "$work/bin"
status=0
env PATH="$work/bin" "$korvatex" export svg -o "$work/none.svg" "$fixtures/FLOW.BAS" \
  2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "svg without dot ends with $status"
grep -q 'apt-get install graphviz' "$work/err" || fail "svg without dot says: $(cat "$work/err")"
[ ! -e "$work/none.svg" ] || fail "svg without dot leaves a file"
# The page is still written, with a note instead of the picture.
env PATH="$work/bin" "$korvatex" export html -o "$work/page.html" "$fixtures/FLOW.BAS"
grep -q 'No subroutine graph' "$work/page.html" || fail "page without dot has no note"

[ "$failures" -eq 0 ] && echo "graphs: ${#programs[@]} programs drawn"
exit $((failures > 0))
