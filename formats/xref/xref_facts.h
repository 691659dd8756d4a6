#pragma once
// The facts of the cross-reference file that the analyser (which writes
// it), the lister (which reads it) and the program model share: how
// statement numbers are held in its 16-bit words, the statement item and
// the type codes of name entries.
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

// One item of the statement section: a definition (source is the
// definition marker) or a reference from source to target, both biased.
struct StatementItem {
  static constexpr int16_t kDefinitionMarker = korva::kDefinitionMarker;
  static constexpr int16_t kInvalidTarget = korva::kInvalidTarget;

  int16_t target = 0;
  int16_t source = 0;
  bool isDefinition() const { return source == kDefinitionMarker; }
  bool isInvalidTarget() const { return target == kInvalidTarget; }
  friend bool operator==(const StatementItem&, const StatementItem&) = default;
};

// Type codes of name entries. Codes 1 to 4 are also the kinds a type
// declaration (DEFINT, DEFSNG, DEFDBL, DEFSTR) gives a letter.
constexpr int kTypeInteger = 1;
constexpr int kTypeSingle = 2;
constexpr int kTypeDouble = 3;
constexpr int kTypeString = 4;
constexpr int kTypeReservedWord = 5;
constexpr int kTypeIoItem = 6;

constexpr bool isVariableType(int type) {
  return type >= kTypeInteger && type <= kTypeString;
}

}  // namespace korva
