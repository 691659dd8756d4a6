/*
 * Builds the code actions offered for a range of a BASIC document, each with its edit ready for
 * the client to apply; the document itself is not changed here. codeActionsFor puts the quick
 * fixes first, then the renumbering of the program, then that of the selection if it covers
 * several lines. The program action compares the renumbered text with the old one through
 * lineEdits, while the selection action maps old numbers to new ones and has renumberEdits make
 * the edits. A renumbering that cannot be done is still listed, disabled and with its reason.
 */
#include "faces/lsp/code_actions.h"

#include <map>

#include "faces/lsp/rename.h"
#include "faces/lsp/text_codec.h"
#include "renum/renumber.h"

namespace korva::lsp {

namespace {

constexpr long kRenumStart = 10;
constexpr long kRenumStep = 10;
// Tried in this order, so the widest step that fits is taken.
constexpr long kSelectionSteps[] = {10, 5, 2, 1};

json disabled(json action, const std::string& reason) {
  action["disabled"] = {{"reason", reason}};
  return action;
}

json renumberProgram(const Document& document, bool unnumbered) {
  json action = {{"title", kRenumberProgram}, {"kind", "source"}};
  RenumberedLines done =
      renumberDocument(document.lines, kRenumStart, std::nullopt, kRenumStep, unnumbered);
  // A refusal from the renumbering becomes the reason shown with the action, which then has no
  // edit.
  if (!done.refusal.empty()) return disabled(action, "not renumbered: " + done.refusal);
  action["edit"] = workspaceEdit(document.uri, lineEdits(document.lines, done.lines));
  return action;
}

json renumberSelection(const Document& document, const ProgramView& view, long first, long last) {
  json action = {{"title", kRenumberSelection}, {"kind", "refactor.rewrite"}};
  std::vector<const LineDefinition*> chosen;
  const LineDefinition* next = nullptr;
  for (const auto& d : view.definitions) {
    if (d.place.line >= first && d.place.line <= last) {
      // Equal numbers are turned down too: the map below is keyed by the old number and could not
      // keep two such lines apart.
      if (!chosen.empty() && d.number <= chosen.back()->number) {
        return disabled(action, "the selected lines are not in order");
      }
      chosen.push_back(&d);
    } else if (d.place.line > last && next == nullptr) {
      next = &d;
    }
  }
  // A null result means that no numbered line is selected; the caller then leaves the action out
  // instead of showing it disabled.
  if (chosen.empty()) return json();
  long start = chosen.front()->number;
  // After the last numbered line the limit is one past the highest number, so the highest itself
  // can still be given.
  long limit = next ? next->number : kHighestLineNumber + 1;
  auto count = static_cast<long>(chosen.size());
  for (long step : kSelectionSteps) {
    if (start + step * (count - 1) >= limit) continue;
    std::map<long, long> numbers;
    for (long i = 0; i < count; ++i)
      numbers[chosen[static_cast<size_t>(i)]->number] = start + step * i;
    action["edit"] = workspaceEdit(document.uri, renumberEdits(view, numbers));
    return action;
  }
  // The old numbers rise, so step 1 never passes the last of them. This is reached only when the
  // limit is not above the last selected number.
  return disabled(action, "the selected lines do not fit below line " + std::to_string(limit));
}

}  // namespace

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

struct Run {
  size_t start = 0, length = 0;
  bool digits = false;
};

// Cuts the line into alternating runs of digits and other characters that together cover it all:
// 10 GOTO 100 gives three runs.
std::vector<Run> runsOf(const std::string& s) {
  std::vector<Run> runs;
  for (size_t i = 0; i < s.size();) {
    size_t j = i;
    while (j < s.size() && isDigit(s[j]) == isDigit(s[i])) ++j;
    runs.push_back({i, j - i, isDigit(s[i])});
    i = j;
  }
  return runs;
}

// The column and length count bytes of the PC text; only the new text is converted to UTF-8.
json replaceEdit(long line, size_t column, size_t length, const std::string& text) {
  TextPlace place = placeAt(line, static_cast<long>(column), static_cast<long>(length));
  return {{"range", rangeJson(place)}, {"newText", pcToUtf8(text)}};
}

// One edit for each run of digits that changed, when the lines differ
// only in their digits (as a renumbered line does); false otherwise.
bool digitEdits(long line, const std::string& a, const std::string& b, json& edits) {
  std::vector<Run> ra = runsOf(a), rb = runsOf(b);
  if (ra.size() != rb.size()) return false;
  // All runs are compared before the first edit is added, so a false result leaves `edits` as it
  // was and the caller can add its own edit for the line.
  for (size_t k = 0; k < ra.size(); ++k) {
    if (ra[k].digits != rb[k].digits) return false;
    if (!ra[k].digits && a.compare(ra[k].start, ra[k].length, b, rb[k].start, rb[k].length) != 0) {
      return false;
    }
  }
  for (size_t k = 0; k < ra.size(); ++k) {
    std::string before = a.substr(ra[k].start, ra[k].length);
    std::string after = b.substr(rb[k].start, rb[k].length);
    // From 10 GOTO 100 to 10 GOTO 20 only the second number changes, giving one edit at column 8
    // with length 3.
    if (before != after) edits.push_back(replaceEdit(line, ra[k].start, ra[k].length, after));
  }
  return true;
}

// The check whose finding has an obvious fix: a function never called,
// defined on a line of its own, goes with its line.
constexpr const char* kUnusedFunction = "unused-fn";

json diagnosticJson(const ViewDiagnostic& d) {
  return {{"range", rangeJson(d.place)},
          {"severity", static_cast<int>(d.level)},
          {"source", "korvatex"},
          {"code", d.code},
          {"message", pcToUtf8(d.message)}};
}

void addQuickFixes(const Document& document, const ProgramView& view, long first, long last,
                   json& actions) {
  for (const auto& d : view.diagnostics) {
    long line = d.place.line;
    if (d.code != kUnusedFunction || line < first || line > last) continue;
    // The index is checked before the count is read. A count other than 1 rules the fix out,
    // because deleting the line would take its other statements too.
    if (static_cast<size_t>(line) >= view.statementCounts.size() ||
        view.statementCounts[static_cast<size_t>(line)] != 1) {
      continue;
    }
    // Ends at the start of the next line, so the line end is deleted as well and no empty line
    // stays behind.
    json range = {{"start", positionJson(line, 0)}, {"end", positionJson(line + 1, 0)}};
    long number = view.numberAt(line);
    actions.push_back(
        {{"title", "Delete line " + std::to_string(number) + ", the function nothing calls"},
         {"kind", "quickfix"},
         {"diagnostics", json::array({diagnosticJson(d)})},
         {"edit",
          workspaceEdit(document.uri, json::array({{{"range", range}, {"newText", ""}}}))}});
  }
}

}  // namespace

json lineEdits(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  json edits = json::array();
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    const std::string& a = before[i];
    const std::string& b = after[i];
    // digitEdits adds its edits while the condition is evaluated; only when it returns false does
    // the line get the single edit below.
    if (a == b || digitEdits(static_cast<long>(i), a, b, edits)) continue;
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    // The tail may not reach into the head. From AA to AAA the head is 2 and the tail stays 0,
    // which inserts one A; without the bounds the same characters would count twice and the edit's
    // length would wrap.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
      ++tail;
    }
    edits.push_back(replaceEdit(static_cast<long>(i), head, a.size() - head - tail,
                                b.substr(head, b.size() - head - tail)));
  }
  return edits;
}

json codeActionsFor(const Document& document, const ProgramView& view, const json& params,
                    bool unnumbered) {
  json actions = json::array();
  if (document.readOnly) return actions;
  const json& range = params.at("range");
  long first = range.at("start").at("line").get<long>();
  long last = range.at("end").at("line").get<long>();
  // A range that ends at character 0 takes in nothing of that line, so the line is not counted as
  // selected. The first test keeps a bare cursor at column 0 on its own line.
  if (last > first && range.at("end").at("character").get<long>() == 0) --last;
  addQuickFixes(document, view, first, last, actions);
  actions.push_back(renumberProgram(document, unnumbered));
  if (last > first) {
    json selection = renumberSelection(document, view, first, last);
    if (!selection.is_null()) actions.push_back(std::move(selection));
  }
  return actions;
}

}  // namespace korva::lsp
