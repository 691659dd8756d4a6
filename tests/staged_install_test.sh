#!/bin/sh
# Installs the build into a staging prefix and runs the installed programs
# from a directory of their own: the version, a process, and the analyser's
# start of the lister beside itself (F3 through the headless terminal); the
# shell completions are installed, and the Debian package's dependencies.
# Usage: staged_install_test.sh BUILD_DIR STAGE_DIR
set -eu
build=$1
stage=$2
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null
for f in bin/korvatex bin/korvatx1 share/man/man1/korvatex.1 share/man/man1/korvatx1.1 \
  share/bash-completion/completions/korvatex share/zsh/site-functions/_korvatex; do
  [ -e "$stage/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
work=$stage/work
mkdir -p "$work"
cd "$work"
"$stage/bin/korvatex" --version | grep -q '^korvatex [0-9]' || { echo "no version" >&2; exit 1; }
printf '10 GOTO 20\r\n20 END\r\n' >PROG.BAS
"$stage/bin/korvatex" process --clock "03-07-1986 10:11:12" PROG.BAS
[ -s PROG.REF ] || { echo "process wrote no PROG.REF" >&2; exit 1; }
out=$(printf '<F3><F10>prog.ref<ENTER><SNAP><SPACE><SPACE><F10>' |
  "$stage/bin/korvatex" --headless --clock "03-07-1986 10:11:12" || true)
echo "$out" | grep -q 'Statement    Reference' || {
  echo "the installed analyser did not start the installed lister:" >&2
  echo "$out" | tail -30 >&2
  exit 1
}
# The Debian package recommends Graphviz, which export svg and the page's
# graph run.
if command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$stage/deb" >/dev/null)
  recommends=$(dpkg-deb -f "$stage"/deb/*.deb Recommends)
  [ "$recommends" = graphviz ] || { echo "the package recommends '$recommends'" >&2; exit 1; }
fi
rm -rf "$stage"
