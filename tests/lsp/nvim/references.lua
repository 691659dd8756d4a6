-- Find references of the first GOSUB's target: every one stands on that number.
local t = dofile(os.getenv("KORVA_NVIM_DIR") .. "/common.lua")
local buf = t.open("ROUTINES.BAS")
local line, column, number = t.firstGosub(buf)
local params = t.at(buf, t.lineOf(buf, number), 0)
params.context = { includeDeclaration = false }
local result = t.request(buf, "textDocument/references", params)
t.expect(result and #result >= 1, "references expected: " .. vim.inspect(result))
local found = false
for _, location in ipairs(result) do
  local r = location.range
  local text = vim.api.nvim_buf_get_lines(buf, r.start.line, r.start.line + 1, false)[1]
  t.expect(text:sub(r.start.character + 1, r["end"].character) == number,
    "a reference does not name " .. number .. ": " .. text)
  found = found or (r.start.line == line and r.start.character == column)
end
t.expect(found, "the GOSUB on line " .. line .. " is not among the references")
t.finish(0)
