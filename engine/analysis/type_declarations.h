#pragma once

#include <array>

#include "formats/xref/xref_facts.h"

namespace korva {

// The DEFINT/DEFSNG/DEFDBL/DEFSTR declarations seen in the current batch.
// letterTypes[0] is the letter A; the value is the declared kind, the
// variable type code of the file (kTypeInteger .. kTypeString), 0 for none.
// declaredKinds[kTypeInteger..kTypeString] tell which kinds have been
// declared at all.
struct TypeDeclarations {
  std::array<int, 26> letterTypes{};
  std::array<bool, kTypeString + 1> declaredKinds{};
  bool typeDeclarationSeen = false;
};

}  // namespace korva
