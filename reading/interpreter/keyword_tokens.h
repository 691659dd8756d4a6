// The tokens of the keywords the statement and flow reading looks for,
// taken once from the interpreter's keyword table by their text.
#pragma once

#include <cstdint>

namespace korva {

struct KeywordTokens {
  std::uint16_t all = 0;  // not a token: ALL is read as letters; kept 0
  std::uint16_t auto_, call, chain, common, data, def, defdbl, defint, defsng, defstr, delete_, dim,
      edit, else_, end, erl, error, field, fn, for_, get, gosub, goto_, if_, input, key, let, line,
      list, llist, lset, merge, new_, next, on, com, pen, play, strig, timer, read, rem, remark,
      renum, restore, resume, return_, rset, run, stop, swap, system, then, wend, while_, mid,
      erase, to, step, equals, open, option, name, kill, close, print, lprint, write, put, usr,
      varptr, out, poke, files, load, save, bload, bsave, chdir, mkdir, rmdir, shell;
};

// Every token above, found once by the keyword's text.
const KeywordTokens& keywordTokens();

}  // namespace korva
