// The lower-case names of the reference kinds, until the engine's own
// definition is in the tree (it then replaces this file).
#include "analyser/analysis/processing_observer.h"

namespace korva {

std::string_view referenceKindName(ReferenceKind kind) {
  static constexpr std::string_view kNames[] = {
      "goto", "gosub",        "then",    "else",     "restore",       "resume",         "return",
      "run",  "erl",          "list",    "llist",    "delete",        "edit",           "renum",
      "auto", "chain-delete", "on-goto", "on-gosub", "on-error-goto", "on-event-gosub", "other"};
  return kNames[static_cast<int>(kind)];
}

}  // namespace korva
