#include "engine/store/reference_store.h"

namespace korva {

ReferenceStore::ReferenceStore()
    : statementReferences(1), nameReferences(1), names(kNameSlots + 2) {}

void ReferenceStore::clear() {
  statementReferences.assign(1, {});
  nameReferences.assign(1, {});
  statementReferenceCount = 0;
  nameReferenceCount = 0;
  for (auto& n : names) n.clear();
  nameCount = 0;
  lastDefined_ = 0;
  pendingPrintHash_ = 0;
  nameTextLength_ = 0;
}

// The tables grow past their nominal capacity instead of overflowing: a
// single line can only add a bounded number of entries, and the batch rule
// flushes at the next line end.
void ReferenceStore::appendStatementReference(int16_t target, int16_t source) {
  statementReferences.push_back({target, source});
  ++statementReferenceCount;
}

void ReferenceStore::recordDefinition(long statement) {
  appendStatementReference(biased(statement), kDefinitionMarker);
  lastDefined_ = statement;
}

void ReferenceStore::recordStatementReference(long current, long referred) {
  int16_t target =
      (referred > kMaxStatementNumber || referred < 0) ? kInvalidTarget : biased(referred);
  appendStatementReference(target, biased(current));
}

int ReferenceStore::homeSlot(const std::string& name) {
  long h = 0;
  for (size_t i = 0; i < name.size(); ++i)
    h += static_cast<long>(static_cast<unsigned char>(name[i])) * static_cast<long>(i + 1);
  // Repeated subtraction of 32767 down to 1..32767, in one step: a word
  // can run the length of a line, and a line has no length limit.
  if (h > 32767) h = (h - 1) % 32767 + 1;
  return static_cast<int>(h % kNameSlots) + 1;
}

int ReferenceStore::findOrInsert(const std::string& name) {
  int slot = homeSlot(name);
  for (int probes = 0; probes < kNameSlots; ++probes) {
    std::string& s = names[slot];
    if (s.empty()) {
      s = name;
      ++nameCount;
      nameTextLength_ += static_cast<long>(name.size());
      return slot;
    }
    if (s == name) return slot;
    slot = ((slot + 31) % kNameSlots) + 1;
  }
  return 0;  // cannot happen: a batch is flushed long before the table fills
}

void ReferenceStore::recordName(long current, const std::string& name) {
  nameReferences.push_back({biased(current), 0});
  int k = ++nameReferenceCount;
  if (name.size() == 6 && name == "PRINT#") pendingPrintHash_ = k;
  nameReferences[k].name = static_cast<int16_t>(findOrInsert(name));
  if (pendingPrintHash_ != 0 && name.size() == 6 && name == "USING ") {
    nameReferences[pendingPrintHash_].name = static_cast<int16_t>(findOrInsert("PRINT# USING"));
    nameReferences.pop_back();
    nameReferenceCount = k - 1;
    pendingPrintHash_ = 0;
  }
}

bool ReferenceStore::isFull() const {
  return statementReferenceCount >= kStatementReferenceThreshold ||
         nameReferenceCount >= kNameReferenceThreshold || nameCount >= kNameCountThreshold ||
         freeNameText() <= kNameTextReserve;
}

}  // namespace korva
