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
# Names Vim would expand: escaped so that :tag opens the program itself (no
# other file, no command run), or refused naming the program. HOME leads to
# a decoy, as does the file a pattern in a name would match.
vim_tag() { # vim_tag DIR TAGS NUMBER: writes "FILE:LINE" of where :tag lands to $work/landed
  rm -f "$work/landed"
  (cd "$1" && HOME="$work/home" vim -u NONE -i NONE -N -es -c "set tags=$2" -c "tag $3" \
    -c 'call writefile([resolve(expand("%:p")) . ":" . line(".")], "'"$work"'/landed")' \
    -c 'qa!' </dev/null >/dev/null 2>&1) || true
  cat "$work/landed" 2>/dev/null || echo none
}
names="$work/names"
mkdir -p "$names/~" "$work/home"
printf '10 PRINT "DECOY"\r\n20 GOTO 10\r\n' >"$work/home.BAS"
printf '10 PRINT "DECOY"\r\n20 GOTO 10\r\n' >"$work/home/A.BAS"
printf '10 PRINT "DECOY"\r\n20 GOTO 10\r\n' >"$names/B1.BAS"
for name in '$HOME.BAS' 'B[1].BAS' '~/A.BAS' 'A*?.BAS' "C{a,b}'Q'.BAS" 'D$X[2]~.BAS' '-x.BAS'; do
  printf '10 PRINT "HI"\r\n20 GOTO 10\r\n' >"$names/$name"
  rm -f "$names/tags"
  (cd "$names" && "$korvatex" export tags -o tags -- "$name") || fail "export of '$name' refused"
  got=$(vim_tag "$names" tags 20)
  [ "$got" = "$(realpath "$names/$name"):2" ] || fail "vim :tag 20 of '$name' lands on $got"
done
for name in 'G`touch PWNED`.BAS' 'A\$B.BAS' 'E{$HOME,x}.BAS'; do
  printf '10 PRINT "HI"\r\n20 GOTO 10\r\n' >"$names/$name"
  rm -f "$names/tags"
  for format in tags etags; do
    if (cd "$names" && "$korvatex" export "$format" -o tags -- "$name" 2>"$work/err"); then
      [ "$format" = etags ] && [ "$name" != 'G`touch PWNED`.BAS' ] && continue
      fail "$format of '$name' not refused"
    fi
    grep -qF "cannot name the program '$name'" "$work/err" || fail "$format '$name': $(cat "$work/err")"
    [ ! -e "$names/tags" ] || fail "$format of '$name' wrote a file"
  done
  rm -f "$names/$name"
done
[ ! -e "$names/PWNED" ] && [ ! -e "$work/PWNED" ] || fail "a command in a file name was run"

# A tags file reached through a symbolic link names the programs from the
# directory it really is in.
mkdir -p "$work/deep/er/real"
ln -s "$work/deep/er/real" "$work/link"
cp "$fixtures/FLOW.BAS" "$work/PROG.BAS"
(cd "$work" && "$korvatex" export tags -o link/tags PROG.BAS) || fail "export through a link"
got=$(vim_tag "$work" link/tags 2000)
[ "$got" = "$(realpath "$work/PROG.BAS"):10" ] || fail "vim :tag 2000 through a link lands on $got"

[ "$failures" -eq 0 ] && echo "tags: all entries found"
exit $((failures > 0))
