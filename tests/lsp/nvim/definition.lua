-- Go to definition from the first GOSUB's number to the line it names.
local t = dofile(os.getenv("KORVA_NVIM_DIR") .. "/common.lua")
local buf = t.open("ROUTINES.BAS")
local line, column, number = t.firstGosub(buf)
local result = t.request(buf, "textDocument/definition", t.at(buf, line, column))
t.expect(result and #result == 1, "one definition expected: " .. vim.inspect(result))
local target = result[1].range.start.line
t.expect(target == t.lineOf(buf, number),
  "GOSUB " .. number .. " led to line " .. target .. " instead of " .. tostring(t.lineOf(buf, number)))
t.finish(0)
