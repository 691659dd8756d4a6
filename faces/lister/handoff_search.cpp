#include "faces/lister/handoff_search.h"

#include <memory>

#include "formats/xref/xref_constants.h"

namespace korva {

namespace {

// Opens the file of the current number; true when it is the hand-off file
// (the reader then stands after its first item).
bool openIfHandOff(ListerRun& run, std::unique_ptr<TextReader>& file,
                   std::unique_ptr<HandOffItemReader>& items) {
  try {
    file = guarded(run.errors, Operation::HandOffOpen,
                   [&] { return run.disk.openText(run.handOffName); });
    items = std::make_unique<HandOffItemReader>(*file);
    std::string first =
        guarded(run.errors, Operation::HandOffRead, [&] { return items->readText(); });
    return first == kHandOffMagic;
  } catch (const HandOffNextNumber&) {
    return false;
  }
}

HandOff readBody(ListerRun& run, HandOffItemReader& items) {
  HandOff h;
  auto number = [&] {
    return guarded(run.errors, Operation::Other, [&] { return items.readNumber(); });
  };
  for (int& s : h.selections) s = number();
  for (int& o : h.options) o = number();
  for (std::string& t : h.texts)
    t = guarded(run.errors, Operation::Other, [&] { return items.readText(); });
  return h;
}

}  // namespace

void findHandOff(ListerRun& run) {
  std::unique_ptr<TextReader> file;
  std::unique_ptr<HandOffItemReader> items;
  for (;; ++run.handOffNumber) {
    // Each file tried is a boundary for F10: with every name taken by
    // other files the search would otherwise go round for ever.
    run.console.checkTrap();
    run.handOffName = handOffFileName(run.handOffNumber);
    if (openIfHandOff(run, file, items)) break;
  }
  run.handOffFound = true;
  HandOff h = readBody(run, *items);
  items.reset();
  file.reset();
  guarded(run.errors, Operation::Other, [&] { run.disk.remove(run.handOffName); });
  run.settings = settingsFromHandOff(h);
  run.settingsRead = true;
  run.errors.setXrefName(run.settings.xrefName);
}

}  // namespace korva
