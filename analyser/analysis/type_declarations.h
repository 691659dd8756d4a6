#pragma once

#include <array>

namespace korva {

// The DEFINT/DEFSNG/DEFDBL/DEFSTR declarations seen in the current batch.
// letterTypes[0] is the letter A; the value is the declared kind (0 none,
// 1 integer, 2 single, 3 double, 4 string). declaredKinds[1..4] tell which
// kinds have been declared at all.
struct TypeDeclarations {
  std::array<int, 26> letterTypes{};
  std::array<bool, 5> declaredKinds{};
  bool typeDeclarationSeen = false;
};

}  // namespace korva
