-- Hover on the first GOSUB's number shows the target line and the callers.
local t = dofile(os.getenv("KORVA_NVIM_DIR") .. "/common.lua")
local buf = t.open("ROUTINES.BAS")
local line, column, number = t.firstGosub(buf)
local result = t.request(buf, "textDocument/hover", t.at(buf, line, column))
t.expect(result and result.contents, "a hover expected")
local text = result.contents.value
t.expect(text:find(number, 1, true), "the hover does not show line " .. number .. ": " .. text)
t.expect(text:find("call", 1, true), "the hover does not count the callers: " .. text)
t.finish(0)
