#pragma once
// The server's run over two descriptors: messages read from `in`, replies
// and notifications written to `out`. A changed document is rebuilt once
// no message has come for the debounce time (waited for with poll, never
// slept). Returns the exit status: 0 after a shutdown request (at exit or
// at the end of the input), 1 when exit or the end comes without one.
namespace korva::lsp {

int runServer(int in, int out);

}  // namespace korva::lsp
