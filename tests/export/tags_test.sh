#!/usr/bin/env bash
# The tags export read by real readers: readtags (universal-ctags) finds
# every statement number of a program at its line, and Vim's :tag jumps to
# the line of the statement. Usage: tags_test.sh KORVATEX FIXTURES CORPUS
set -euo pipefail
korvatex=$(realpath "$1") fixtures=$(realpath "$2") corpus=$3
for tool in readtags vim; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps.sh test installs it)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs=("$fixtures/FLOW.BAS")
if [ -f "$corpus/ROUTINES.BAS" ]; then programs+=("$corpus/ROUTINES.BAS"); else echo "corpus absent: fixtures only"; fi
failures=0
fail() {
  failures=$((failures + 1))
  [ "$failures" -le 20 ] && echo "FAIL: $*"
  return 0
}

for program in "${programs[@]}"; do
  cp "$program" "$work/PROG.BAS"
  (cd "$work" && "$korvatex" export tags -o tags PROG.BAS) || fail "export of $program"
  # Every numbered line: readtags finds its number at that line.
  awk '{ sub(/\r$/, "") } /^[0-9]+/ { match($0, /^[0-9]+/); n = substr($0, 1, RLENGTH) + 0;
        if (!(n in seen)) { seen[n] = 1; print n, NR } }' "$work/PROG.BAS" >"$work/expected"
  while read -r number line; do
    got=$(cd "$work" && readtags -t tags -e "$number" | awk -F'\t' '$4 == "kind:l" { print $3 }')
    [ "$got" = "$line;\"" ] || fail "$program: readtags $number gives '$got', wanted line $line"
  done <"$work/expected"
done

# FLOW.BAS: a statement, a function and an array found by name.
cp "$fixtures/FLOW.BAS" "$work/PROG.BAS"
(cd "$work" && "$korvatex" export tags -o tags PROG.BAS)
check_entry() {
  local name=$1 kind=$2 line=$3
  local got
  got=$(cd "$work" && readtags -t tags -e "$name" | awk -F'\t' -v k="kind:$kind" '$4 == k { print $3 }')
  [ "$got" = "$line;\"" ] || fail "readtags $name ($kind) gives '$got', wanted line $line"
}
check_entry 1000 l 7
check_entry 2000 l 10
check_entry FNS f 7
check_entry A a 7

# Vim jumps to the statement's line.
for case in "1000 7" "2000 10" "20 2"; do
  set -- $case
  (cd "$work" && vim -u NONE -i NONE -N -es -c "tag $1" -c 'call writefile([line(".")], "line")' \
    -c 'qa!' PROG.BAS </dev/null) || true
  got=$(cat "$work/line" 2>/dev/null || echo none)
  rm -f "$work/line"
  [ "$got" = "$2" ] || fail "vim :tag $1 lands on line $got, wanted $2"
done
[ "$failures" -eq 0 ] && echo "tags: all entries found"
exit $((failures > 0))
