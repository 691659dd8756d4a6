#pragma once
// The feature tests' server with the test program open.
#include "faces/lsp/server_test_support.h"

namespace korva::lsp::testing {

class ProgramHarness : public ServerHarness {
 public:
  ProgramHarness() { open(kProgram); }
};

}  // namespace korva::lsp::testing
