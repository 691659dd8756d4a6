#!/usr/bin/env bash
# korvatex export as a person runs it: outputs, statuses, messages, the
# refusal to overwrite a program, and escaping of awkward text.
# Usage: command_test.sh KORVATEX FIXTURES
set -euo pipefail
korvatex=$(realpath "$1") fixtures=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/*.BAS "$work"/
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { # run EXPECTED-STATUS ARGS...: runs korvatex, output in out, messages in err
  local expected=$1 status=0
  shift
  "$korvatex" "$@" >out 2>err || status=$?
  [ "$status" = "$expected" ] || fail "korvatex $* ended with $status, not $expected: $(cat err)"
}

# Standard output (-o -) and -o FILE give the same bytes, for every format.
for format in json tags etags dot svg html; do
  run 0 export "$format" -o - FLOW.BAS
  cp out stdout.$format
  run 0 export "$format" -o file.$format FLOW.BAS
  cmp -s stdout.$format file.$format || fail "$format: -o differs from standard output"
  [ -s file.$format ] || fail "$format: empty output"
done

# A program that stops: what came before, the stop on standard error, status 1.
run 1 export json STOPPED.BAS
grep -qx 'STOPPED.BAS:3: error: line 3 has no line number (try --unnumbered)' err || fail "stop message: $(cat err)"
python3 -c 'import json,sys; d=json.load(open("out")); sys.exit(d["program"]["complete"])' ||
  fail "stopped program marked complete"
run 1 export html -o stopped.html STOPPED.BAS
grep -q 'The reading stopped</strong> at <a href="#F3">line 3</a>: line 3 has no line number (try --unnumbered)' stopped.html ||
  fail "page shows no stop"
grep -q '<code>korvatex export html --unnumbered STOPPED.BAS</code>' stopped.html ||
  fail "page does not say how to read the rest"
grep -q 'the analysis stopped: DIRECT STATEMENT IN FILE' stopped.html ||
  fail "page does not show the analysis's stop"
# The page marks what check finds, on its line and in the list.
run 0 export html -o flow.html FLOW.BAS
grep -q '<div class="line fnd" id="L40">' flow.html || fail "page does not mark a finding's line"
grep -q '<span class="chk">\[undefined-line\]</span>' flow.html || fail "page lists no finding"

# One unreadable program among others: the rest are exported, status 1.
run 1 export tags -o - NOSUCH.BAS FLOW.BAS
grep -q 'NOSUCH.BAS' err || fail "no message for the missing program"
grep -q "^1000	FLOW.BAS	7;\"" out || fail "FLOW.BAS not exported beside a missing program"

# Without -o: tags and TAGS in the current directory, as ctags writes them;
# the page or picture of one program beside it; json and dot on standard
# output. A program from standard input has no place for a page beside it.
mkdir -p defaults/progs
cp FLOW.BAS defaults/progs/
before=$failures
(
  cd defaults
  run 0 export tags progs/FLOW.BAS
  [ ! -s out ] && grep -q "^1000	progs/FLOW.BAS	7;\"" tags || fail "tags not in ./tags"
  run 0 export etags progs/FLOW.BAS
  [ ! -s out ] && grep -q "^progs/FLOW.BAS," TAGS || fail "etags not in ./TAGS"
  run 0 export html progs/FLOW.BAS
  [ ! -s out ] && grep -q '<html' progs/FLOW.html || fail "page not beside the program"
  run 0 export svg progs/FLOW.BAS
  [ ! -s out ] && grep -q '<svg' progs/FLOW.svg || fail "picture not beside the program"
  run 0 export json progs/FLOW.BAS
  [ -s out ] || fail "json not on standard output"
  run 2 export html - <progs/FLOW.BAS
  grep -qx "korvatex: a program from standard input has no place beside it for its html output; name one with -o (-o - for standard output)" err ||
    fail "html of standard input without -o: $(cat err)"
  exit $((failures - before))
) || failures=$((failures + $?))

# Several programs: one page beside each; -o names one page only.
run 0 export html FLOW.BAS ODDNAMES.BAS
[ -s FLOW.html ] && [ -s ODDNAMES.html ] || fail "pages beside the programs not written"
run 2 export html -o one.html FLOW.BAS ODDNAMES.BAS
[ ! -e one.html ] || fail "-o with several pages wrote a file"

# An output that would replace a program is refused with status 1, the
# program kept: named with -o, or the page beside one program being another.
cp FLOW.BAS keep.BAS
cp FLOW.BAS FLOW.html
for args in "json -o FLOW.BAS FLOW.BAS" "tags -o ./FLOW.BAS FLOW.BAS" "html FLOW.BAS FLOW.html"; do
  run 1 export $args
  grep -q 'would replace this input; name another file with -o' err || fail "$args: $(cat err)"
  cmp -s FLOW.BAS keep.BAS && cmp -s FLOW.html keep.BAS || fail "$args: a program was overwritten"
done
rm FLOW.html

# A program from standard input has no place for a page beside it.
run 2 export html FLOW.BAS - <FLOW.BAS
[ ! -e -.html ] && [ ! -e '<stdin>.html' ] || fail "a page written for standard input"

# A closed pipe ends the export quietly, with status 0; the output is
# larger than the pipe holds.
awk 'BEGIN { for (i = 1; i <= 5000; i++) printf "%d PRINT %d\r\n", i * 10, i }' >BIG.BAS
status=0
(set -o pipefail; "$korvatex" export json BIG.BAS 2>err | head -c 1 >/dev/null) || status=$?
[ "$status" = 0 ] && [ ! -s err ] || fail "closed pipe: status $status, $(cat err)"

# A tags file in another directory names the programs from there, as
# editors read them.
mkdir -p sub/tagdir
run 0 export tags -o sub/tagdir/tags FLOW.BAS
grep -q "^1000	../../FLOW.BAS	7;\"" sub/tagdir/tags || fail "tags in a subdirectory: $(tail -1 sub/tagdir/tags)"
run 0 export etags -o sub/TAGS FLOW.BAS
grep -q "^../FLOW.BAS," sub/TAGS || fail "TAGS in a subdirectory: $(head -2 sub/TAGS)"
run 0 export tags -o tags FLOW.BAS
grep -q "^1000	FLOW.BAS	7;\"" tags || fail "tags here: $(tail -1 tags)"

# Usage errors.
run 2 export pdf FLOW.BAS
run 2 export json --level 4 FLOW.BAS
run 2 export json

# Awkward text escaped in every format.
run 0 export json ODDNAMES.BAS
python3 - <<'PY' || fail "json of awkward text"
import json
d = json.load(open("out"))
assert d["program"]["name"] == "ODDNAMES.BAS"
PY
run 0 export html -o odd.html ODDNAMES.BAS
grep -q '<script>alert' odd.html && fail "a program's text became markup in the page"
grep -q '&lt;/div&gt;&lt;script&gt;alert(1)&lt;/script&gt;' odd.html || fail "remark not escaped"
grep -q 'ü' odd.html || fail "PC byte 81h not shown as ü"
run 0 export dot ODDNAMES.BAS
run 0 export tags -o - ODDNAMES.BAS
LC_ALL=C grep -q $'[\x01-\x08\x0b\x0c\x0e-\x1f]' out && fail "control character in the tags file"

[ "$failures" -eq 0 ] && echo "export command: all cases pass"
exit $((failures > 0))
