// TO BE REPLACED: a stand-in for the engine's processProgram, over the
// menu's processing code with a terminal that shows nothing, until the
// screen-free engine is merged. It reports stops but no warnings.
#include <string>

#include "analyser/analysis/analyse_source.h"
#include "analyser/analysis/process_program.h"
#include "analyser/analysis/reserved_words.h"
#include "analyser/analysis/type_declarations.h"
#include "analyser/store/reference_store.h"
#include "analyser/store/xref_writer.h"
#include "common/terminal/console.h"

namespace korva {

namespace {

// Passes lines through unchanged while keeping their count and the latest one, from which
// SilentTerminal tells where a stop happened.
class CountingReader : public TextReader {
 public:
  explicit CountingReader(TextReader& in) : in_(in) {}
  bool readLine(std::string& line) override {
    // A failed read changes neither value, so at the end of the input they still describe the last
    // line that was read.
    bool got = in_.readLine(line);
    if (got) {
      ++lines_;
      last_ = line;
    }
    return got;
  }
  long lines() const { return lines_; }
  const std::string& last() const { return last_; }

 private:
  TextReader& in_;
  long lines_ = 0;
  std::string last_;
};

// Takes the place of screen and keyboard: drawing does nothing, and a wait for a key is either
// answered at once or turned into a FatalStop.
class SilentTerminal : public Terminal {
 public:
  explicit SilentTerminal(const CountingReader& reader) : reader_(reader) {}
  void present(const Screen&, bool) override {}
  Key look(const Screen&) override { return kNoKey; }
  // A screen with "F10" in row 24 is taken as a stop, and the text of row 12 from offset 24
  // becomes its message. Other screens get a space as the key, so processing goes on. Row 12 must
  // have at least 24 characters even then, or substr throws.
  Key waitKey(const Screen& screen, long) override {
    std::string message = screen.rowText(12).substr(24);
    if (screen.rowText(24).find("F10") != std::string::npos) {
      // Cuts the trailing spaces. For a blank message the search gives npos, and npos + 1 is 0, so
      // the whole text is erased.
      message.erase(message.find_last_not_of(' ') + 1);
      throw FatalStop(message, reader_.last(), reader_.lines());
    }
    return Key(' ');
  }
  void flushTypeAhead() override {}
  void beep() override {}
  void tone(int, int) override {}
  void pause(int) override {}
  long ticks() override { return 0; }
  ClockReading clock() override { return {}; }
  void restore(const Screen&) override {}

 private:
  const CountingReader& reader_;
};

}  // namespace

void processProgram(TextReader& source, RecordFile& xref, const ProcessingOptions& options,
                    ProcessingObserver& observer) {
  // Each of these three objects is built on the one before it, so their order matters.
  CountingReader reader(source);
  SilentTerminal terminal(reader);
  Console console(terminal);
  auto store = std::make_unique<ReferenceStore>();
  auto words = std::make_unique<ReservedWordTable>();
  TypeDeclarations types;
  WriterState writer;
  bool shown = false;
  words->loadReservedWords(options.level);
  FlushContext flush{console,
                     xref,
                     *store,
                     writer,
                     types.letterTypes,
                     false,
                     [&](const std::string& name) { return words->findReservedWord(name) != 0; },
                     options.date,
                     options.time,
                     options.sourceName,
                     shown};
  AnalysisRun analysis{
      console, reader, *store, *words, types, options.unnumbered, shown, [&](bool final) {
        // Brought up to date before each batch, since the analysis may have met a type declaration
        // after `flush` was built.
        flush.typeDeclarationSeen = types.typeDeclarationSeen;
        flushBatch(flush, final);
      }};
  analyseSource(analysis);
  // Not reached when a FatalStop is thrown; the caller learns of the stop from the exception
  // alone.
  observer.processingEnded(shown);
}

}  // namespace korva
