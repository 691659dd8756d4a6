#!/bin/sh
# Runs the real korvatex on the ncurses terminal inside tmux (a real
# pseudo-terminal): the main menu shows, F1 highlights its label and F1
# again puts it back (and so do Esc 1 twice), F10 with nothing selected
# ends the program with status 0 and leaves the terminal usable. A terminal
# made smaller than 80x25 shows a notice, and SIGTERM gives the terminal
# back. Then two refusals: TERM=dumb and a 60x20 terminal each give a
# one-line message on stderr and a non-zero exit status.
#
# Usage: tmux_menu_test.sh PATH_TO_KORVATEX
# Exit status: 0 passed, 1 failed, 77 skipped (no tmux). KEEP=1 keeps the
# work directory with each run's stderr, exit status and terminal settings.

bin=$1
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "usage: $0 PATH_TO_KORVATEX" >&2
  exit 1
fi
case $bin in
  /*) ;;
  *) bin=$(pwd)/$bin ;;
esac
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed" >&2
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/korva_tmux.XXXXXX") || exit 1
socket="korva_test_$$"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  [ -n "$KEEP" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

cat >"$work/tmux.conf" <<'EOF'
set -g default-terminal screen-256color
set -g status off
set -g remain-on-exit on
EOF

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Waits until the command succeeds, for at most about ten seconds.
wait_for() {
  i=0
  while ! "$@" >/dev/null 2>&1; do
    i=$((i + 1))
    [ "$i" -ge 100 ] && return 1
    sleep 0.1
  done
  return 0
}

# True when the terminal's input queue is empty: the program has read
# every byte typed into it.
input_read() {
  python3 - "$1" <<'PY'
import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
waiting = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
sys.exit(0 if waiting == 0 else 1)
PY
}
pane_has() { tm capture-pane -p -t "$1" | grep -F -q -- "$2"; }
# The menu row of F1 (row 11) with its attributes as escape codes.
f1_row() { tm capture-pane -p -e -t "$1" -S 10 -E 10; }
f1_row_is() { [ "$(f1_row "$1")" = "$2" ]; }
f1_row_is_not() { [ "$(f1_row "$1")" != "$2" ]; }

# Writes the script a pane runs: the program, then its exit status, the
# terminal settings and a check that terminfo output works, then a shell.
write_runner() {
  name=$1
  shift
  mkdir -p "$work/$name"
  {
    echo "cd '$work/$name' || exit 1"
    echo "$* 2>'$work/$name/stderr'"
    echo "echo \$? >'$work/$name/status.tmp'"
    echo "stty -a >'$work/$name/stty' 2>&1"
    echo "tput cols >'$work/$name/tput' 2>&1"
    echo "mv '$work/$name/status.tmp' '$work/$name/status'"
    echo "PS1='READY\$ ' exec sh"
  } >"$work/$name/run.sh"
}

# ---- The menu on an 80x25 terminal ---------------------------------------
write_runner menu "'$bin'"
tm new-session -d -s menu -x 80 -y 25 "sh '$work/menu/run.sh'" || {
  echo "FAIL: tmux cannot start a session" >&2
  exit 1
}

if ! wait_for pane_has menu "SELECT CHOICE OF ACTION(S) AS FOLLOWS"; then
  fail "the main menu did not show"
  tm capture-pane -p -t menu >&2
else
  before=$(f1_row menu)
  tm send-keys -t menu F1
  wait_for f1_row_is_not menu "$before"
  highlighted=$(f1_row menu)
  if [ "$highlighted" = "$before" ]; then
    fail "F1 did not change the look of its label"
  fi
  case "$highlighted" in
    *F1*) ;;
    *) fail "the F1 label is gone from its row: $highlighted" ;;
  esac
  # Highlight is a light (white) background, or reverse video.
  case "$highlighted" in
    *'[47m'* | *';47m'* | *'[7m'* | *';7m'*) ;;
    *) fail "the F1 label is not shown highlighted: $highlighted" ;;
  esac
  tm send-keys -t menu F1
  wait_for f1_row_is menu "$before" ||
    fail "a second F1 did not put the label back to normal"
  # Esc then 1 is F1 too, for terminals that keep F1 for themselves.
  tm send-keys -t menu Escape 1
  wait_for f1_row_is menu "$highlighted" || fail "Esc 1 did not act as F1"
  tm send-keys -t menu Escape 1
  wait_for f1_row_is menu "$before" || fail "a second Esc 1 did not put the label back"
  tm send-keys -t menu F10
  if ! wait_for test -f "$work/menu/status"; then
    fail "the program did not end after F10"
  else
    status=$(cat "$work/menu/status")
    [ "$status" = 0 ] || fail "exit status after F10 is $status, not 0"
    [ -s "$work/menu/stderr" ] && fail "unexpected messages: $(cat "$work/menu/stderr")"
    # The terminal is given back: line editing and echo on, normal screen.
    grep -E -q '(^|[ ;])icanon' "$work/menu/stty" || fail "icanon is off after the program"
    grep -E -q '(^|[ ;])echo([ ;]|$)' "$work/menu/stty" || fail "echo is off after the program"
    grep -E -q '^[0-9]+$' "$work/menu/tput" || fail "tput does not work: $(cat "$work/menu/tput")"
    [ "$(tm display-message -p -t menu '#{alternate_on}')" = 0 ] ||
      fail "the terminal is left on the alternate screen"
    wait_for pane_has menu 'READY$' || fail "the shell prompt did not come back"
  fi
fi

# ---- A terminal made small while the program runs, and SIGTERM ------------
# The program runs as the pane's foreground job and writes its process id.
write_runner signal "sh -c 'echo \$\$ >pid; exec \"\$0\"' '$bin'"
tm new-session -d -s signal -x 80 -y 25 "sh '$work/signal/run.sh'"
if ! wait_for pane_has signal "SELECT CHOICE OF ACTION(S) AS FOLLOWS"; then
  fail "signal: the main menu did not show"
else
  normal=$(f1_row signal)
  tm resize-window -t signal -x 60 -y 20
  wait_for pane_has signal "enlarge" || fail "a terminal made small shows no notice"
  # Keys pressed while the notice hides the menu do nothing. The terminal
  # grows again only once the program has read the key: after the notice
  # shows the next size (so tmux has long written the key to the terminal)
  # and the terminal holds no unread input.
  tm send-keys -t signal F1
  tm resize-window -t signal -x 70 -y 22
  wait_for pane_has signal "70x22" || fail "a second small size shows no notice"
  wait_for input_read "$(tm display-message -p -t signal '#{pane_tty}')" ||
    fail "the program did not read the key pressed behind the notice"
  tm resize-window -t signal -x 80 -y 25
  wait_for pane_has signal "SELECT CHOICE OF ACTION(S) AS FOLLOWS" ||
    fail "the menu did not come back when the terminal grew again"
  [ "$(f1_row signal)" = "$normal" ] || fail "F1 pressed behind the size notice acted on the menu"
  kill -TERM "$(cat "$work/signal/pid")"
  if ! wait_for test -f "$work/signal/status"; then
    fail "signal: the program did not end on SIGTERM"
  else
    status=$(cat "$work/signal/status")
    [ "$status" = 143 ] || fail "signal: exit status $status after SIGTERM, not 143"
    grep -E -q '(^|[ ;])icanon' "$work/signal/stty" || fail "signal: icanon is off afterwards"
    grep -E -q '(^|[ ;])echo([ ;]|$)' "$work/signal/stty" || fail "signal: echo is off afterwards"
    [ "$(tm display-message -p -t signal '#{alternate_on}')" = 0 ] ||
      fail "signal: the terminal is left on the alternate screen"
  fi
fi

# ---- A whole cycle through the lister and back ------------------------------
# F1 and F3: the program is processed, the lister shows the report, F10 in
# the pager goes back to the analyser's menu (without the banner), and F10
# there ends it. The switch between the two programs must hand the terminal
# over cleanly both ways.
write_runner cycle "'$bin'"
printf '10 PRINT "HI"\r\n20 GOTO 10\r\n' >"$work/cycle/PROG.BAS"
tm new-session -d -s cycle -x 80 -y 25 "sh '$work/cycle/run.sh'"
if ! wait_for pane_has cycle "SELECT CHOICE OF ACTION(S) AS FOLLOWS"; then
  fail "cycle: the main menu did not show"
else
  tm send-keys -t cycle F1 F3 F10
  wait_for pane_has cycle "What is BASIC program file name?" ||
    fail "cycle: no source program prompt"
  tm send-keys -t cycle prog Enter
  wait_for pane_has cycle "What will cross reference file name be?" ||
    fail "cycle: no cross-reference prompt"
  tm send-keys -t cycle Enter
  if ! wait_for pane_has cycle "C R O S S   R E F E R E N C E"; then
    fail "cycle: the lister did not show the report"
    tm capture-pane -p -t cycle >&2
  else
    pane_has cycle "20" || fail "cycle: the report lacks statement 20"
    tm send-keys -t cycle F10
    wait_for pane_has cycle "SELECT CHOICE OF ACTION(S) AS FOLLOWS" ||
      fail "cycle: the analyser's menu did not come back"
    pane_has cycle "PROGRAM SYMBOLS INDEX UTILITY" && fail "cycle: the banner showed on the return"
    tm send-keys -t cycle F10
    if ! wait_for test -f "$work/cycle/status"; then
      fail "cycle: the analyser did not end after F10"
    else
      status=$(cat "$work/cycle/status")
      [ "$status" = 0 ] || fail "cycle: exit status $status, not 0"
      [ -s "$work/cycle/stderr" ] && fail "cycle: unexpected messages: $(cat "$work/cycle/stderr")"
      grep -E -q '(^|[ ;])echo([ ;]|$)' "$work/cycle/stty" || fail "cycle: echo is off afterwards"
      [ "$(tm display-message -p -t cycle '#{alternate_on}')" = 0 ] ||
        fail "cycle: the terminal is left on the alternate screen"
      [ -f "$work/cycle/PROG.REF" ] || fail "cycle: no cross-reference file was written"
      ls "$work/cycle" | grep -q 'KO\$VATEX' && fail "cycle: a hand-off file was left behind"
    fi
  fi
fi

# ---- Refusals: a dumb terminal and a small one ------------------------------
check_refusal() {
  name=$1
  expected=$2
  if ! wait_for test -f "$work/$name/status"; then
    fail "$name: the program did not end"
    return
  fi
  status=$(cat "$work/$name/status")
  [ "$status" != 0 ] || fail "$name: exit status 0 where a refusal was due"
  lines=$(wc -l <"$work/$name/stderr")
  [ "$lines" = 1 ] || fail "$name: $lines lines on stderr, not one: $(cat "$work/$name/stderr")"
  grep -q -- "$expected" "$work/$name/stderr" ||
    fail "$name: the message does not mention '$expected': $(cat "$work/$name/stderr")"
  grep -E -q '(^|[ ;])echo([ ;]|$)' "$work/$name/stty" || fail "$name: echo is off afterwards"
}

write_runner dumb "TERM=dumb '$bin'"
tm new-session -d -s dumb -x 80 -y 25 "sh '$work/dumb/run.sh'"
check_refusal dumb "TERM=dumb"

write_runner small "'$bin'"
tm new-session -d -s small -x 60 -y 20 "sh '$work/small/run.sh'"
check_refusal small "80 columns and 25 rows"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all tmux checks passed"
exit 0
