#pragma once
// Sorting a batch of the reference store into the order of the
// cross-reference file: statement references by (target, source), names
// byte by byte, name references by (sorted name position, statement).
// All three sort in place; the flush calls them in the order declared.
#include "engine/store/reference_store.h"

namespace korva {

// Sorts statement references 1..count ascending by target, then source
// (stored 16-bit signed values).
void sortStatementReferences(ReferenceStore& store);

// Compacts the name table into positions 1..nameCount (slots scanned from
// 1 to 1010, stopping once every name is found), sorts those positions,
// leaves every other position empty, and rewrites the name field of every
// name reference from its slot to its name's sorted position. Returns T,
// the total length in bytes of the batch's names (names without any
// remaining reference count too).
long sortNames(ReferenceStore& store);

// Sorts name references 1..count ascending by name position, then by
// statement. Call after sortNames.
void sortNameReferences(ReferenceStore& store);

}  // namespace korva
