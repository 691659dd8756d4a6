-- What the Neovim scenarios share: start `korvatex lsp` as Neovim's own
-- client, attach it to a corpus program, wait for states (never for time)
-- and end with a status: 0 passed, 1 an expectation failed, 77 skipped.
local M = {}

M.limit = 60000 -- milliseconds any state is waited for

function M.finish(status, text)
  if text then
    io.stderr:write(text .. "\n")
  end
  vim.cmd("cquit " .. status)
end

function M.fail(text)
  M.finish(1, "FAIL: " .. text)
end

function M.expect(condition, text)
  if not condition then
    M.fail(text)
  end
end

-- Opens the corpus program and attaches the server; skips without the corpus.
function M.open(name)
  local corpus = os.getenv("KORVA_CORPUS_DIR") or ""
  local path = corpus .. "/" .. name
  if vim.fn.filereadable(path) == 0 then
    M.finish(77, "SKIP: no corpus program at " .. path .. " (../shared is absent)")
  end
  vim.cmd("edit " .. vim.fn.fnameescape(path))
  local buf = vim.api.nvim_get_current_buf()
  -- The scenarios change the buffer, never the file.
  vim.bo[buf].readonly = false
  local ready = false
  local id = vim.lsp.start_client({
    name = "korvatex",
    cmd = { os.getenv("KORVATEX_BIN"), "lsp" },
    root_dir = vim.fn.fnamemodify(path, ":h"),
    on_init = function()
      ready = true
    end,
  })
  M.expect(id ~= nil, "the server did not start")
  M.expect(vim.lsp.buf_attach_client(buf, id), "the client did not attach")
  M.expect(vim.wait(M.limit, function()
    return ready
  end, 20), "the server did not answer initialize")
  return buf, id
end

-- The result of one request at a place of the buffer (0-based).
function M.request(buf, method, params)
  local replies, err = vim.lsp.buf_request_sync(buf, method, params, M.limit)
  M.expect(replies ~= nil, method .. " got no reply: " .. tostring(err))
  for _, reply in pairs(replies) do
    M.expect(reply.error == nil, method .. " failed: " .. vim.inspect(reply.error))
    return reply.result
  end
  M.fail(method .. " got no reply")
end

function M.at(buf, line, character)
  return {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = line, character = character },
  }
end

-- The first GOSUB of the program: its line, the column of its number and
-- the number.
function M.firstGosub(buf)
  for i, text in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
    local start, _, number = text:find("GOSUB%s*(%d+)")
    if start then
      local column = text:find(number, start, true)
      return i - 1, column - 1, number
    end
  end
  M.fail("no GOSUB in the program")
end

-- The 0-based line that defines `number`.
function M.lineOf(buf, number)
  for i, text in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
    if text:match("^%s*(%d+)") == number then
      return i - 1
    end
  end
  return nil
end

return M
