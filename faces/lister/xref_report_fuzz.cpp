// libFuzzer target: any bytes as a cross-reference file through the
// validation and the report on both devices, paged through to its end.
// Must never crash, hang or read outside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "faces/lister/lister_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // A page shows at least one item or entry of 4 bytes or more: a script
  // of a page per 4 bytes reaches the end of any report of this file.
  std::string script = korva::test::pagingScript(static_cast<int>(size / 4) + 4);
  korva::test::MutantRun run = korva::test::reportMutant(bytes, script);
  if (run.readPastEnd) std::abort();
  return 0;
}
