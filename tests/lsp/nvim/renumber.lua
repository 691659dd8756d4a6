-- The "Renumber program" action renumbers the buffer as RENUM does.
local t = dofile(os.getenv("KORVA_NVIM_DIR") .. "/common.lua")
local buf = t.open("ROUTINES.BAS")
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  range = { start = { line = 0, character = 0 }, ["end"] = { line = 0, character = 0 } },
  context = { diagnostics = {} },
}
local actions = t.request(buf, "textDocument/codeAction", params)
local renumber
for _, a in ipairs(actions or {}) do
  if a.title == "Renumber program" then
    renumber = a
  end
end
t.expect(renumber and renumber.edit, "no Renumber program action: " .. vim.inspect(actions))
vim.lsp.util.apply_workspace_edit(renumber.edit, "utf-16")
local expected = 10
for _, text in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
  local number = text:match("^%s*(%d+)")
  if number then
    t.expect(tonumber(number) == expected, "line " .. number .. " where " .. expected .. " was expected")
    expected = expected + 10
  end
end
t.expect(expected > 20, "no line was renumbered")
local line, column, number = t.firstGosub(buf)
local result = t.request(buf, "textDocument/definition", t.at(buf, line, column))
t.expect(result and result[1].range.start.line == t.lineOf(buf, number), "GOSUB " .. number .. " no longer leads to its line")
t.finish(0)
