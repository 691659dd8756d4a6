/*
 * Looks for faults between the programs of a related map and words them as findings. A Checker
 * goes through every link, comparing the start statement with its target, then every data file,
 * comparing the programs that use it. Each check adds to one shared list through report(), and
 * run() sorts that list by program and place before handing it over. The map must already have
 * been through relate(), since the checks follow its indexes without testing them. The functions
 * at the end turn findings into text and tell whether one is an error.
 */
#include "map/map_checks.h"

#include <algorithm>
#include <map>
#include <set>

#include "export/export_text.h"

namespace korva {

namespace {

// Records a random file has when OPEN gives no length.
constexpr long kDefaultRecordLength = 128;
// Variables named in one chain-loses-variable finding before "and N more".
constexpr size_t kMostNamedVariables = 6;

// Positions in the table of mapChecks(), so both must keep the same order: kCommonMismatch is 3
// and picks the fourth row, common-mismatch. A check put in the middle of one must go to the same
// place in the other.
enum CheckIndex {
  kMissingProgram,
  kMissingEntryLine,
  kChainLosesVariable,
  kCommonMismatch,
  kFieldMismatch,
  kReadNeverWritten,
  kWrittenNeverRead
};

// Holds the map by reference and one list of findings, for a single run. The map must outlive the
// Checker and stay unchanged meanwhile, since Layout points into it.
class Checker {
 public:
  explicit Checker(const FolderMap& map) : map_(map) {}

  std::vector<MapFinding> run() {
    for (const MapLink& link : map_.links) {
      missingProgram(link);
      missingEntryLine(link);
      chainLosesVariable(link);
      commonMismatch(link);
    }
    for (const MapFile& file : map_.files) {
      fieldMismatch(file);
      readWritten(file);
    }
    // Link checks come before file checks in the list, and the stable sort keeps that order for
    // findings at the same program, line and column.
    std::stable_sort(out_.begin(), out_.end(), [](const MapFinding& a, const MapFinding& b) {
      if (a.program != b.program) return a.program < b.program;
      if (a.reported.finding.fileLine != b.reported.finding.fileLine)
        return a.reported.finding.fileLine < b.reported.finding.fileLine;
      return a.reported.finding.column < b.reported.finding.column;
    });
    // Moves the list out of the member, which is why a Checker serves one run.
    return std::move(out_);
  }

 private:
  // The finding keeps a pointer to its row of mapChecks(), which stays valid because that table is
  // static and never changes.
  void report(CheckIndex check, size_t program, const LinkPlace& place, std::string text) {
    out_.push_back(
        {program, {{place.fileLine, place.column, std::move(text)}, &mapChecks()[check]}});
  }

  const ProgramStart& startOf(const MapLink& link) const {
    return map_.programs[link.from].links.starts[link.start];
  }

  // Found and NotMapped give no finding: in both cases the folder has the program, even if it was
  // not read.
  void missingProgram(const MapLink& link) {
    const ProgramStart& s = startOf(link);
    if (link.state == TargetState::Missing) {
      std::string what = link.target.kind == NameKind::File
                             ? "no program " + link.target.key + " in the folder"
                             : "\"" + link.value + "\" names no program file";
      report(kMissingProgram, link.from, s.place, startText(s, link.value) + ": " + what);
    } else if (link.state == TargetState::NotProgram) {
      const bool image =
          std::any_of(map_.entries.begin(), map_.entries.end(), [&](const FolderFile& f) {
            return f.key == link.target.key && f.kind == FolderFileKind::Image;
          });
      report(kMissingProgram, link.from, s.place,
             startText(s, link.value) + ": " + link.target.key + " is not a program" +
                 (image ? " (a BSAVE memory image)" : ""));
    }
  }

  static bool defines(const MapProgram& p, long line) {
    return std::find(p.links.lineNumbers.begin(), p.links.lineNumbers.end(), line) !=
           p.links.lineNumbers.end();
  }

  // Needs a target that is in the map and was read without error, and a start that gives an entry
  // line; otherwise there are no lines to compare with.
  void missingEntryLine(const MapLink& link) {
    const ProgramStart& s = startOf(link);
    if (!link.to || !s.entryLine || !map_.programs[*link.to].error.empty()) return;
    const MapProgram& target = map_.programs[*link.to];
    if (defines(target, *s.entryLine)) return;
    // CHAIN MERGE goes on in the merged program: the line may be the caller's.
    if (s.verb == StartVerb::ChainMerge && defines(map_.programs[link.from], *s.entryLine)) return;
    report(kMissingEntryLine, link.from, s.place,
           startText(s, link.value) + ": " + target.name + " has no line " +
               std::to_string(*s.entryLine));
  }

  // emplace keeps the first place listed for each variable, so a finding names one line for it
  // however often it is read.
  static std::map<std::string, LinkPlace> readFirst(const MapProgram& p,
                                                    std::optional<long> entry) {
    std::map<std::string, LinkPlace> reads;
    for (const VariableUse& v : readsBeforeAssigned(p.links, entry)) reads.emplace(v.key, v.place);
    return reads;
  }

  // The variables the program gives a value of its own somewhere: an
  // assignment in a line that has not read the variable before it
  // (SOND=SOND+1 counts on the value it had).
  static std::set<std::string> setOutright(const MapProgram& p) {
    const ProgramLinks& l = p.links;
    std::set<std::string> out;
    for (size_t i = 0; i < l.flow.size(); ++i) {
      std::set<std::string> read;
      // A flow line owns the uses from its firstUse up to the next line's, and the last line owns
      // the rest. With firstUse 0 and 3 and five uses, the first line has 0 to 2 and the second 3
      // and 4.
      size_t last = i + 1 < l.flow.size() ? l.flow[i + 1].firstUse : l.variables.size();
      for (size_t u = l.flow[i].firstUse; u < last; ++u) {
        const VariableUse& v = l.variables[u];
        if (!v.assigns)
          read.insert(v.key);
        else if (!read.count(v.key))
          out.insert(v.key);
      }
    }
    return out;
  }

  // What the program assigns on the way to the file line of a start.
  static std::set<std::string> assignedBefore(const MapProgram& p, long fileLine) {
    const ProgramLinks& l = p.links;
    // Holds one flag for each flow line. An assignment on any flagged line counts, even if it lies
    // on just one of several paths, so the result is what may have been set, not what must have
    // been.
    std::vector<bool> reaching = linesReaching(l, flowLineOf(l, fileLine));
    std::set<std::string> assigned;
    for (size_t i = 0; i < l.flow.size(); ++i) {
      if (!reaching[i]) continue;
      size_t last = i + 1 < l.flow.size() ? l.flow[i + 1].firstUse : l.variables.size();
      for (size_t u = l.flow[i].firstUse; u < last; ++u)
        if (l.variables[u].assigns) assigned.insert(l.variables[u].key);
    }
    return assigned;
  }

  // Concerns plain CHAIN without ALL. A variable is lost when the caller may have set it, the
  // target reads it before assigning it and never sets it outright, and the caller's COMMON does
  // not list it. If the caller sets A and B with COMMON A, and the target reads both and sets
  // neither, only B is lost.
  void chainLosesVariable(const MapLink& link) {
    const ProgramStart& s = startOf(link);
    if (!link.to || s.verb != StartVerb::Chain || s.all) return;
    const MapProgram& from = map_.programs[link.from];
    const MapProgram& to = map_.programs[*link.to];
    if (!to.error.empty()) return;
    std::set<std::string> assigned = assignedBefore(from, s.place.fileLine);
    std::vector<std::string> kept = commonVariables(from.links);
    // Only what the chained program counts on: it never sets it outright,
    // so a value it reads can only have come from before.
    std::set<std::string> own = setOutright(to);
    std::vector<std::pair<std::string, LinkPlace>> lost;
    for (const auto& [key, place] : readFirst(to, s.entryLine)) {
      if (assigned.count(key) && !own.count(key) &&
          std::find(kept.begin(), kept.end(), key) == kept.end())
        lost.emplace_back(key, place);
    }
    if (lost.empty()) return;
    // readFirst gives the variables in key order; the message lists them in the order the target's
    // lines read them.
    std::sort(lost.begin(), lost.end(),
              [](const auto& a, const auto& b) { return a.second.fileLine < b.second.fileLine; });
    std::string names;
    // Eight lost variables give six names and "and 2 more". A negative line number is left out of
    // the text.
    for (size_t i = 0; i < lost.size() && i < kMostNamedVariables; ++i) {
      names += (i ? ", " : "") + variableName(lost[i].first);
      if (lost[i].second.line >= 0) names += " (line " + std::to_string(lost[i].second.line) + ")";
    }
    if (lost.size() > kMostNamedVariables)
      names += " and " + std::to_string(lost.size() - kMostNamedVariables) + " more";
    report(kChainLosesVariable, link.from, s.place,
           startText(s, link.value) + " loses " + names + ": " + to.name +
               " reads it before assigning it and never sets it itself; this program sets it, "
               "and it is neither COMMON here nor passed with ALL");
  }

  // Strips the array mark and then one last character, so A!() and A% both give A. Keys must
  // therefore end in a type sign before any (); without one, a letter of the name would be lost.
  static std::string baseName(const std::string& key) {
    std::string base = key;
    if (base.size() > 2 && base.compare(base.size() - 2, 2, "()") == 0)
      base.resize(base.size() - 2);
    if (!base.empty()) base.pop_back();  // the type sign
    return base;
  }

  // Makes two comparisons: names that differ only in type or array mark, then the order of the
  // names both lists share. Either list being empty ends the check, as there is nothing to
  // disagree about.
  void commonMismatch(const MapLink& link) {
    const ProgramStart& s = startOf(link);
    if (!link.to || (s.verb != StartVerb::Chain && s.verb != StartVerb::ChainMerge)) return;
    std::vector<std::string> here = commonVariables(map_.programs[link.from].links);
    std::vector<std::string> there = commonVariables(map_.programs[*link.to].links);
    if (here.empty() || there.empty()) return;
    const std::string& name = map_.programs[*link.to].name;
    for (const std::string& h : here) {
      for (const std::string& t : there) {
        // A! here and A% there is a mismatch, unless this program's COMMON also lists A%, in which
        // case A% has its own match.
        if (h != t && baseName(h) == baseName(t) && std::count(here.begin(), here.end(), t) == 0) {
          report(kCommonMismatch, link.from, s.place,
                 startText(s, link.value) + ": COMMON " + variableName(h) + " here is COMMON " +
                     variableName(t) + " in " + name);
        }
      }
    }
    // Dropping the names only one side has leaves the order to compare. A, B, C against A, C
    // becomes A, C on both sides and passes; A, B against B, A is reported.
    std::vector<std::string> sharedHere, sharedThere;
    for (const std::string& h : here)
      if (std::count(there.begin(), there.end(), h)) sharedHere.push_back(h);
    for (const std::string& t : there)
      if (std::count(here.begin(), here.end(), t)) sharedThere.push_back(t);
    if (sharedHere != sharedThere) {
      report(kCommonMismatch, link.from, s.place,
             startText(s, link.value) + ": COMMON lists " + joinedNames(sharedHere) + " here and " +
                 joinedNames(sharedThere) + " in " + name);
    }
  }

  static std::string joinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + variableName(n);
    return out;
  }

  // One FIELD of a data file, with the program it stands in and the record length of its OPEN.
  // field points into the map's own vectors.
  struct Layout {
    size_t program;
    const FieldLayout* field;
    long recordLength;
  };

  static std::string widths(const FieldLayout& f) {
    std::string out;
    for (const FieldItem& item : f.items)
      out += (out.empty() ? "" : "+") + std::to_string(item.width);
    return out + " = " + std::to_string(f.width()) + " bytes";
  }

  // A negative item width marks one that is not known. Such a layout is left out, as neither its
  // total nor its list of widths could be compared.
  static bool known(const FieldLayout& f) {
    return std::none_of(f.items.begin(), f.items.end(),
                        [](const FieldItem& i) { return i.width < 0; });
  }

  // The widths in order are what identifies a layout: variable names play no part, while 2+20 and
  // 20+2 count as different.
  static std::vector<long> widthList(const FieldLayout& f) {
    std::vector<long> out;
    for (const FieldItem& item : f.items) out.push_back(item.width);
    return out;
  }

  std::vector<Layout> layoutsOf(const MapFile& file) const {
    std::vector<Layout> out;
    for (const DataUse& use : file.uses) {
      const MapProgram& p = map_.programs[use.program];
      const FileUse& open = p.links.files[use.use];
      if (open.verb != FileVerb::Open) continue;
      // A FIELD belongs to the OPEN whose index in links.files it carries, so a program that opens
      // several files gives each one its own layouts.
      for (const FieldLayout& f : p.links.fields) {
        if (f.open == use.use && known(f))
          out.push_back({use.program, &f, open.recordLength.value_or(kDefaultRecordLength)});
      }
    }
    return out;
  }

  // Makes three passes: layouts wider than their records, programs whose widths differ from the
  // usual ones, and programs with the usual widths but another record length. The last two share
  // the reported set, so together they give a program at most one finding for the file.
  void fieldMismatch(const MapFile& file) {
    std::vector<Layout> layouts = layoutsOf(file);
    for (const Layout& l : layouts) {
      if (l.field->width() > l.recordLength) {
        report(kFieldMismatch, l.program, l.field->place,
               "FIELD of " + file.key + " is " + widths(*l.field) + ", more than its " +
                   std::to_string(l.recordLength) + "-byte records");
      }
    }
    if (layouts.empty()) return;
    // The layout most programs use is the file's; the others disagree.
    std::map<std::vector<long>, std::set<size_t>> users;
    // Sets of programs, so one that repeats the same FIELD counts once.
    for (const Layout& l : layouts) users[widthList(*l.field)].insert(l.program);
    // max_element keeps the first of equals, and the map is ordered by widths: if one program uses
    // 2+20 and another 4+18, then 2+20 is taken as usual.
    auto common = std::max_element(users.begin(), users.end(), [](const auto& a, const auto& b) {
      return a.second.size() < b.second.size();
    });
    // The search must succeed, because the key came from these same layouts. The first match also
    // supplies the program name and record length that the messages quote.
    const Layout& usual = *std::find_if(layouts.begin(), layouts.end(), [&](const Layout& l) {
      return widthList(*l.field) == common->first;
    });
    const std::string usualText = widths(*usual.field) + " in " + map_.programs[usual.program].name;
    std::set<size_t> reported;
    for (const Layout& l : layouts) {
      // A program that has the usual layout anywhere is passed over, even if it has others too.
      // The test comes before the insert, so such a program is not marked as reported and the next
      // pass can still look at its record length.
      if (common->second.count(l.program) || !reported.insert(l.program).second) continue;
      report(kFieldMismatch, l.program, l.field->place,
             "FIELD of " + file.key + " is " + widths(*l.field) + " here and " + usualText);
    }
    for (const Layout& l : layouts) {
      if (!common->second.count(l.program) || l.recordLength == usual.recordLength ||
          !reported.insert(l.program).second)
        continue;
      report(kFieldMismatch, l.program, l.field->place,
             file.key + " has " + std::to_string(l.recordLength) + "-byte records here and " +
                 std::to_string(usual.recordLength) + " in " + map_.programs[usual.program].name);
    }
  }

  // The first use of the file that reads (or writes) it.
  const DataUse* firstUse(const MapFile& file, bool reading) const {
    for (const DataUse& use : file.uses) {
      const FileUse& f = map_.programs[use.program].links.files[use.use];
      if (reading ? usesRead(map_.programs[use.program].links, f)
                  : usesWrite(map_.programs[use.program].links, f))
        return &use;
    }
    return nullptr;
  }

  // firstUse cannot return null here: relate() set read and written from the same usesRead and
  // usesWrite tests, so a file marked with either has a use that passes.
  void readWritten(const MapFile& file) {
    // A name with a wildcard stands for a set of files, so reads and writes cannot be matched to a
    // single one.
    if (file.key.find_first_of("*?") != std::string::npos) return;
    // A file that is in the folder may have been written by something else, so reading it needs no
    // writer among the programs.
    if (file.read && !file.written && !file.present) {
      const DataUse* use = firstUse(file, true);
      report(kReadNeverWritten, use->program,
             map_.programs[use->program].links.files[use->use].place,
             file.key +
                 " is read, but no program of the folder writes it and it is not in the folder");
    }
    // A program saved over itself is read by the interpreter, not a data file.
    const bool program = file.present && file.kind == FolderFileKind::Program;
    if (file.written && !file.read && !program) {
      const DataUse* use = firstUse(file, false);
      report(kWrittenNeverRead, use->program,
             map_.programs[use->program].links.files[use->use].place,
             file.key + " is written, but no program of the folder reads it");
    }
  }

  const FolderMap& map_;
  std::vector<MapFinding> out_;
};

}  // namespace

// The rows follow CheckIndex. The table is static because findings keep pointers into it.
const std::vector<CheckInfo>& mapChecks() {
  static const std::vector<CheckInfo> checks = {
      {"missing-program", Severity::Error, true, nullptr},
      {"missing-entry-line", Severity::Error, true, nullptr},
      {"chain-loses-variable", Severity::Warning, true, nullptr},
      {"common-mismatch", Severity::Warning, true, nullptr},
      {"field-mismatch", Severity::Warning, true, nullptr},
      {"read-never-written", Severity::Warning, true, nullptr},
      {"written-never-read", Severity::Note, true, nullptr},
  };
  return checks;
}

// A finding names its program by index, so the findings must be formatted with this same map.
std::vector<MapFinding> runMapChecks(const FolderMap& map) {
  return Checker(map).run();
}

std::string formatMapFinding(const FolderMap& map, const MapFinding& finding) {
  // Works on a copy: the finding keeps its text in the program's charset, and only the shown text
  // is turned into Unicode.
  ReportedFinding shown = finding.reported;
  const MapProgram& program = map.programs[finding.program];
  shown.finding.text = unicodeText(shown.finding.text, program.charset);
  return formatFinding(fileNameText(programLabel(program)), shown);
}

std::string formatMapSummary(const std::vector<MapFinding>& findings) {
  std::vector<ReportedFinding> all;
  for (const MapFinding& f : findings) all.push_back(f.reported);
  return formatSummary("map", all);
}

// Goes by the severity in the table, so only missing-program and missing-entry-line make this
// true; an empty list gives false.
bool mapHasError(const std::vector<MapFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(), [](const MapFinding& f) {
    return f.reported.check->severity == Severity::Error;
  });
}

// A name that is not literal is quoted as written, with the value under discussion after it: CHAIN
// F$ (F$ = "MENU"). That tells apart the findings of one statement that can reach several
// programs.
std::string startText(const ProgramStart& start, const std::string& value) {
  const bool literal = start.name.literal();
  std::string out = std::string(startVerbName(start.verb)) + " " +
                    (literal ? "\"" + value + "\"" : start.name.text);
  if (start.entryLine) out += "," + std::to_string(*start.entryLine);
  // ALL comes after the entry line, so without a line its comma stays: CHAIN "MENU",,ALL.
  if (start.all) out += start.entryLine ? ",ALL" : ",,ALL";
  if (!literal)
    out += " (" + start.name.text + " = \"" + value + "\"" +
           (start.name.fromDataOnly(value) ? " from DATA" : "") + ")";
  return out;
}

}  // namespace korva
