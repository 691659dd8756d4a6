// libFuzzer target: any bytes as a BASIC source program, processed as F1
// processes it onto the in-memory disk. A cross-reference file left with a
// complete header must pass the lister's validation; a run that does not
// end is caught by libFuzzer's -timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "faces/menu/processing_test_support.h"
#include "testing/memory_disk.h"
#include "formats/xref/xref_layout.h"
#include "formats/xref/xref_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korva::MemoryDisk disk;
  disk.setFile("PROG.BAS", std::string(reinterpret_cast<const char*>(data), size));
  korva::test::processOnDisk(disk, "PROG.BAS", "PROG.REF");
  if (!disk.hasFile("PROG.REF")) return 0;
  auto file = disk.openRecordsForReading("PROG.REF");
  korva::Record header;
  file->read(1, header);
  if (korva::headerKind(header) != korva::HeaderKind::Complete) return 0;
  if (!korva::validateXrefFile(*file).valid) std::abort();
  return 0;
}
