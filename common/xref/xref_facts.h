#pragma once
// How statement numbers are held in the cross-reference file's 16-bit
// words, for the analyser that writes them and the lister that reads them.
#include <cstdint>

namespace korva {

// Statement numbers are stored biased, number - 32767, as 16-bit signed.
constexpr long kStatementBias = 32767;
// The source field of a statement item that is a definition.
constexpr int16_t kDefinitionMarker = -32768;
// The target field of a reference to a number above 65529 (or below 0).
constexpr int16_t kInvalidTarget = 32765;
constexpr long kMaxStatementNumber = 65529;

constexpr int16_t biased(long statement) {
  return static_cast<int16_t>(statement - kStatementBias);
}
constexpr long unbiased(int16_t value) {
  return static_cast<long>(value) + kStatementBias;
}

}  // namespace korva
