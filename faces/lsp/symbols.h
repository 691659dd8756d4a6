#pragma once
// Document symbols: the routines (GOSUB targets and event-trap handlers)
// named by their first remark, the DEF FN functions and the DATA blocks;
// workspace symbols: the same over every program of the open folder.
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "faces/lsp/protocol.h"

namespace korva::lsp {

// textDocument/documentSymbol.
json documentSymbols(const ProgramView& view);

// The symbols of the programs in a folder, read from their files and kept
// until a file changes.
class WorkspaceIndex {
 public:
  // workspace/symbol: the symbols whose name holds `query` (any case), of
  // the open documents (`open`, by URI) and of the programs in `folder`.
  json symbols(const std::string& folder, const std::map<std::string, const ProgramView*>& open,
               const std::string& query);

 private:
  struct Entry {
    std::time_t modified = 0;
    std::uintmax_t size = 0;
    std::shared_ptr<const ProgramView> view;
  };
  const ProgramView* viewOfFile(const std::string& path);
  std::map<std::string, Entry> files_;
};

// True for the names of BASIC programs (.BAS in any case).
bool isProgramFile(const std::string& name);

}  // namespace korva::lsp
