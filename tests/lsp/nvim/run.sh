#!/bin/sh
# Runs one Neovim scenario headless: run.sh KORVATEX CORPUS SCENARIO.lua
# Status 0 passed, 1 failed, 77 skipped (no corpus).
dir=$(cd "$(dirname "$0")" && pwd)
KORVATEX_BIN=$1 KORVA_CORPUS_DIR=$2 KORVA_NVIM_DIR=$dir \
  exec nvim --headless -u NONE -i NONE -n --cmd 'set shortmess+=F' -c "luafile $dir/$3"
