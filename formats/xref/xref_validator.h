#pragma once
// Checks every structural rule of a cross-reference file and names the
// first one broken: the header (text, completeness, date and time forms,
// blanks), the section bounds against the file's size, at least two
// records between the sections, the filler words before the first entry,
// each statement item's values and the ascending (target, source) order,
// each name entry's sizes, type code (6 exactly for names that begin with
// two blanks), references and length word, the strictly ascending name
// order, and the last entry ending exactly at word 64 of the name
// section's last record.
#include <string>

#include "platform/devices/disk.h"

namespace korva {

struct XrefValidation {
  bool valid = false;
  std::string fault{};  // the first rule broken; empty when valid
};

XrefValidation validateXrefFile(RecordFile& file);

}  // namespace korva
