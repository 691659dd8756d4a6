-- The check findings arrive as diagnostics with the check's name as code.
local t = dofile(os.getenv("KORVA_NVIM_DIR") .. "/common.lua")
local buf = t.open("ROUTINES.BAS")
t.expect(vim.wait(t.limit, function()
  return #vim.diagnostic.get(buf) > 0
end, 20), "no diagnostics were published")
local d = vim.diagnostic.get(buf)[1]
t.expect(d.source == "korvatex", "source " .. tostring(d.source))
t.expect(d.code == "unreachable", "code " .. tostring(d.code))
t.expect(d.severity == vim.diagnostic.severity.WARN, "severity " .. tostring(d.severity))
-- A change that jumps to a line that does not exist is an error at once.
vim.api.nvim_buf_set_lines(buf, 0, 0, false, { "1 GOTO 99" })
t.expect(vim.wait(t.limit, function()
  for _, x in ipairs(vim.diagnostic.get(buf)) do
    if x.code == "undefined-line" and x.lnum == 0 then
      return true
    end
  end
  return false
end, 20), "the change's undefined line was not reported")
t.finish(0)
