#pragma once
// Everything the page shows, gathered from the program model in this one
// place: where each line and statement can be linked to, who refers to
// each statement, the state of each target, the routines with their
// titles and callers, the names each table lists, where each name is
// defined, the remarks of each line, the findings of the checks and the
// diagnostics of the 1986 analysis by line. The page's other units only
// write what is here.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/program_model.h"

namespace korva {

inline constexpr size_t kNoIndex = std::numeric_limits<size_t>::max();

// A finding of `korvatex check`, as the page shows it.
struct PageFinding {
  long fileLine = 0;
  long column = 0;
  std::string check;     // "undefined-line"
  std::string severity;  // "error", "warning", "note"
  std::string text;
};

// A diagnostic of the 1986 analysis (the processing that writes the
// cross-reference file), as its report prints it; or its stop.
struct PageDiagnostic {
  long fileLine = 0;
  std::string text;   // PC text, as the report prints it
  bool stop = false;  // where the analysis stopped, and why
};

// What the reading noticed (a blank line skipped, a line too long for the
// interpreter), as check tells it, as findings of the page.
std::vector<PageFinding> readingNotes(const ProgramModel& model);

// A link from a span of the listing to another page (a program another
// one starts, at its entry line).
struct HtmlOutsideLink {
  long fileLine = 0;  // 1-based
  long column = 0;    // 1-based
  long length = 0;
  std::string href;   // "MUSIC.BAS.html#L1000"
  std::string title;  // "CHAIN MUSIC.BAS, line 1000"
};

enum class PageTargetState {
  Listed,   // a statement of the listing
  Missing,  // no line of the program has the number
  Invalid,  // above the largest statement number
  NotRead,  // not among the lines read before processing stopped
  None,     // 0 where it means "none" (ON ERROR GOTO 0, RESUME 0)
};

// A statement number some statement refers to, and who refers to it.
struct PageTarget {
  long number = 0;
  PageTargetState state = PageTargetState::Listed;
  long fileLine = 0;                             // of a listed one: the line that defines it
  std::vector<const ModelReference*> referrers;  // one per referring statement, in file order
};

struct PageRoutine {
  long start = 0;
  std::string title;   // its first remark, PC text; empty when it has none
  size_t callers = 0;  // the statements that call it
};

struct RemarkRun {
  long column = 0;  // 1-based
  long length = 0;
};

struct PageLine {
  std::string anchor;               // "L100", or "F7" for a line with no number of its own
  size_t target = kNoIndex;         // in PageFacts::targets when the line's statement is one
  std::vector<RemarkRun> remarks;   // where its remarks stand
  std::vector<size_t> findings;     // in PageFacts::findings
  std::vector<size_t> diagnostics;  // in PageFacts::diagnostics
};

struct PageFacts {
  const ProgramModel* model = nullptr;
  std::unordered_map<long, std::string> statementAnchor;  // number -> anchor of its line
  std::vector<PageLine> lines;                            // by file line - 1
  std::vector<PageTarget> targets;                        // by number: listed, then the rest
  std::vector<size_t> referenceTarget;                    // by model reference: its target
  size_t listedTargets = 0;                               // targets[0, listedTargets) are listed
  std::vector<PageRoutine> routines;                      // by start
  std::vector<size_t> reservedWords, variables, ioItems;  // indexes in the model's names
  std::vector<long> nameDefinition;                       // by name: the file line that defines it
  std::vector<PageFinding> findings;                      // by line and column
  std::vector<PageDiagnostic> diagnostics;                // in file order
  std::vector<HtmlOutsideLink> outside;                   // links to other pages
  long linesRead = 0;  // the lines before the stop; all lines without one

  const PageTarget* targetOf(size_t reference) const;  // by index in the model's references
  std::string lineAnchor(long fileLine) const;         // "listing" outside the lines
};

PageFacts pageFacts(const ProgramModel& model, std::vector<PageFinding> findings,
                    std::vector<PageDiagnostic> diagnostics);

}  // namespace korva
