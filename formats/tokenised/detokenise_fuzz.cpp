// libFuzzer target: any input either reads or gives TokenisedError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/tokenised/detokeniser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    korva::detokenise(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const korva::TokenisedError&) {
  }
  return 0;
}
