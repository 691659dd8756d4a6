#!/usr/bin/env bash
# The shell completions the build makes, run by the shells: bash completes
# commands, options, option values, check names and files by extension;
# zsh reads its file and gives each command's options to _arguments.
# Usage: completion_test.sh COMPLETIONS_DIR
set -euo pipefail
completions=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir sub
touch A.BAS b.bas C.REF D.TXT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$completions/korvatex"
completed() { # completed WORD...: what bash offers for the last word, sorted, one line
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _korvatex
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}
expect() { # expect "OFFERED" WORD...
  local want=$1 got
  shift
  got=$(completed "$@")
  [ "$got" = "$want" ] || fail "bash: '$*' offers '$got', not '$want'"
}
expect "detokenise" korvatex det
expect "export" korvatex exp
expect "--help --version" korvatex --
expect "dot etags html json svg tags" korvatex export ""
expect "A.BAS b.bas sub" korvatex export json ""
expect "A.BAS b.bas sub" korvatex export --level 2 html ""
expect "A.BAS C.REF b.bas sub" korvatex report ""
expect "A.BAS C.REF D.TXT b.bas sub" korvatex list -o ""
expect "numbered simple" korvatex renum --backup ""
expect "pc utf-8" korvatex list --charset = ""
expect "--numbered" korvatex list --nu
expect "undefined-line,unreachable" korvatex check --disable undefined-line,unr
expect "1 2 3" korvatex process --level ""

# zsh: the file parses, and each command's list of options and arguments reaches _arguments.
if command -v zsh >/dev/null; then
  zsh -n "$completions/_korvatex" || fail "zsh: the completion file does not parse"
  out=$(zsh -f -c '
    _arguments() { print -r -- "$@" }
    _describe() { print -r -- describe "$@" }
    compadd() { print -r -- compadd "$@" }
    words=(korvatex export "") CURRENT=3
    source "$1"' zsh "$completions/_korvatex" 2>&1) || fail "zsh: the completion failed: $out"
  for part in "1:argument:(json tags etags dot svg html)" '(-o --output)--output=[' "(-o --output)-o["; do
    [[ $out == *"$part"* ]] || fail "zsh: export's options and arguments lack '$part': $out"
  done
else
  echo "zsh not installed: its completion file is not checked"
fi

[ "$failures" -eq 0 ] && echo "completions: all cases pass"
exit $((failures > 0))
