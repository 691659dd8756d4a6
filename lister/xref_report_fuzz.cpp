// libFuzzer target: any bytes as a cross-reference file through the
// validation and the report on both devices. Must never crash, hang or
// read outside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lister/lister_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  korva::test::MutantRun run = korva::test::reportMutant(bytes);
  if (run.readPastEnd) std::abort();
  return 0;
}
