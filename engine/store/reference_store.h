#pragma once
// The in-memory store of one batch of references: statement definitions
// and references, and name references with the hashed name table. The
// analysis records into it; a flush sorts it and merges it into the
// cross-reference file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/xref/xref_facts.h"

namespace korva {

// A statement reference of the batch is held as the file's statement item.
using StatementReference = StatementItem;

struct NameReference {
  int16_t statement = 0;
  int16_t name = 0;  // slot 1..1009 while collecting; sorted position after sortNames
};

constexpr int kNameSlots = 1009;
constexpr int kStatementReferenceCapacity = 2550;
constexpr int kNameReferenceCapacity = 5250;
constexpr int kStatementReferenceThreshold = 2500;
constexpr int kNameReferenceThreshold = 5200;
constexpr int kNameCountThreshold = 800;
// Free memory for name text: a pool of 32768 bytes less the total length
// of the names in the table; the store is full at 1000 bytes or less.
constexpr long kNameTextPool = 32768;
constexpr long kNameTextReserve = 1000;

class ReferenceStore {
 public:
  ReferenceStore();

  void clear();
  void recordDefinition(long statement);
  void recordStatementReference(long current, long referred);
  void recordName(long current, const std::string& name);
  bool isFull() const;

  // Per-statement state: the index of the last name reference to "PRINT#"
  // in the current statement (0 if none), reset by the analysis at every
  // line start and statement separator.
  void resetPendingPrintHash() { pendingPrintHash_ = 0; }
  bool printHashPending() const { return pendingPrintHash_ != 0; }

  long lastDefinedStatement() const { return lastDefined_; }
  long freeNameText() const { return kNameTextPool - nameTextLength_; }

  // Tables, 1-based as in the file; index 0 is unused. The counts say how
  // many entries are in use. The sorts reorder them in place.
  std::vector<StatementReference> statementReferences;  // [1..count]
  int statementReferenceCount = 0;
  std::vector<NameReference> nameReferences;  // [1..count]
  int nameReferenceCount = 0;
  // Name table slots [1..1010]; slot 1010 always stays empty. An empty
  // string is an empty slot.
  std::vector<std::string> names;
  int nameCount = 0;

  // Finds or inserts a name; returns its slot.
  int findOrInsert(const std::string& name);
  static int homeSlot(const std::string& name);

 private:
  void appendStatementReference(int16_t target, int16_t source);

  long lastDefined_ = 0;
  int pendingPrintHash_ = 0;
  long nameTextLength_ = 0;
};

}  // namespace korva
