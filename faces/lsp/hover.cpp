/*
 * Answers a hover by trying, in turn, a line-number operand, a line's own number, a name and a
 * reserved word; the first that yields an answer wins. Both line cases share one text builder, so
 * a line reads the same from a jump to it as from its own number. Each result pairs Markdown text
 * with the range it describes.
 */
#include "faces/lsp/hover.h"

#include <map>

#include "faces/lsp/keyword_help.h"
#include "faces/lsp/references.h"
#include "reading/interpreter/statements.h"

namespace korva::lsp {

namespace {

// The phrases passed in may hold a verb, so "1 place jumps" and "2 places jump" both agree; zero
// takes the plural.
std::string plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "3 places: 2 gosub, 1 goto"
std::string referenceCounts(const ProgramView& view, long number) {
  std::vector<const LineOperand*> to = view.operandsTo(number);
  if (to.empty()) return "No place names this line.";
  size_t jumps = 0, calls = 0;
  std::map<std::string, size_t> kinds;
  for (const LineOperand* o : to) {
    // An operand that is neither call nor jump adds to the total and its kind only, so the two
    // counts may sum to less than the total.
    if (isCallKind(o->kind)) {
      ++calls;
    } else if (isJumpKind(o->kind)) {
      ++jumps;
    }
    ++kinds[std::string(lineRefKindName(o->kind))];
  }
  std::string byKind;
  // The map sorts the kinds by name, which keeps the wording the same whatever the order of the
  // operands.
  for (const auto& [kind, n] : kinds) {
    byKind += (byKind.empty() ? "" : ", ") + std::to_string(n) + " " + kind;
  }
  return plural(jumps, "place jumps", "places jump") + " here, " +
         plural(calls, "place calls", "places call") + " it; named by " +
         plural(to.size(), "operand", "operands") + " (" + byKind + ").";
}

json markdown(const std::string& text, const TextPlace& place) {
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", rangeJson(place)}};
}

json lineHover(const ProgramView& view, long number, const TextPlace& place) {
  long line = view.lineOf(number);
  // An undefined target still gets an answer, over the operand's range.
  if (line < 0) return markdown("Line " + std::to_string(number) + " is not defined.", place);
  std::string text = "```basic\n" + lineText(view, line) + "\n```\n";
  std::string remark = view.remarkNear(line);
  if (!remark.empty()) text += "*" + remark + "*\n\n";
  text += referenceCounts(view, number);
  return markdown(text, place);
}

json nameHover(const NameFacts& n, const TextPlace& place) {
  // Function is tested before array, so a name flagged as both is called a function.
  std::string kind = n.function ? "function" : n.array ? "array" : "variable";
  std::string text = "**" + n.name + (n.array ? "()" : "") + "**: " + n.typeName + " " + kind;
  if (!n.dimensions.empty()) text += ", dimensioned " + n.dimensions;
  text += "\n\n";
  if (n.function) {
    text += "Defined " + plural(n.definitions.size(), "time", "times") + ", used in " +
            plural(n.uses.size() - n.definitions.size(), "place", "places") + ".";
  } else {
    text += "Assigned in " + plural(n.assignments.size(), "place", "places") + ", used in " +
            plural(n.uses.size(), "place", "places") + ".";
  }
  return markdown(text, place);
}

}  // namespace

json hoverAt(const ProgramView& view, Position at) {
  if (const LineOperand* o = view.operandAt(at.line, at.character)) {
    return lineHover(view, o->target, o->place);
  }
  if (const LineDefinition* d = view.definitionAt(at.line, at.character)) {
    return lineHover(view, d->number, d->place);
  }
  if (const NameFacts* n = view.nameAt(at.line, at.character)) {
    // The name's facts cover the whole program, so its uses are searched for the one under the
    // cursor, whose range the editor highlights. The end is inclusive: a cursor just after the
    // name still matches. If no use matches, the reserved words are tried.
    for (const auto& p : n->uses) {
      if (p.line == at.line && at.character >= p.column && at.character <= p.column + p.length) {
        return nameHover(*n, p);
      }
    }
  }
  if (const KeywordUse* k = view.keywordAt(at.line, at.character)) {
    std::string_view help = keywordHelp(k->word);
    // A word without help shows just its name, without the colon.
    std::string text =
        "**" + std::string(k->word) + "**" + (help.empty() ? "" : ": ") + std::string(help);
    return markdown(text, k->place);
  }
  return nullptr;
}

}  // namespace korva::lsp
