/*
 * Answers the three call hierarchy requests from a ProgramView. The prepare request finds a
 * routine and returns an item that carries its entry line number under data.entry; the client
 * sends that item back, and the incoming and outgoing requests read the number to pick calls from
 * the view's operands. No state is kept between requests, so the item is the only link between
 * them. Calls are grouped in a map keyed by entry number, which gives one result for each routine,
 * in ascending order.
 */
#include "faces/lsp/call_hierarchy.h"

#include <map>

#include "faces/lsp/text_codec.h"
#include "reading/interpreter/statements.h"

namespace korva::lsp {

namespace {

constexpr int kSymbolFunction = 12;
constexpr int kSymbolModule = 2;
// Negative, so it cannot equal a line number, and it sorts the main program ahead of the routines
// in the maps below.
constexpr long kMainProgram = -1;

const Routine* routineOf(const ProgramView& view, long entry) {
  for (const auto& r : view.routines) {
    if (r.entry == entry) return &r;
  }
  return nullptr;
}

// A null routine stands for the main program, whose range is the whole document.
json itemOf(const ProgramView& view, const std::string& uri, const Routine* r) {
  if (r == nullptr) {
    long last = view.lines.empty() ? 0 : static_cast<long>(view.lines.size()) - 1;
    return {{"name", "main program"},
            {"kind", kSymbolModule},
            {"uri", uri},
            {"range", lineRangeJson(view, 0, last)},
            {"selectionRange", rangeJson({0, 0, 0})},
            {"data", {{"entry", kMainProgram}}}};
  }
  // Without a definition for the entry number, the selection falls back to an empty place at the
  // start of the routine's first line.
  const LineDefinition* d = view.definitionOf(r->entry);
  return {{"name", std::to_string(r->entry) + (r->title.empty() ? "" : " " + pcToUtf8(r->title))},
          {"kind", kSymbolFunction},
          {"uri", uri},
          {"detail", "GOSUB " + std::to_string(r->entry)},
          {"range", lineRangeJson(view, r->firstLine, r->lastLine)},
          {"selectionRange", rangeJson(d ? d->place : placeAt(r->firstLine, 0, 0))},
          {"data", {{"entry", r->entry}}}};
}

// at() throws when the item lacks the entry, so only items shaped like those of itemOf are
// accepted.
long entryOf(const json& item) {
  return item.at("data").at("entry").get<long>();
}

bool isCall(const LineOperand& o) {
  return isCallKind(o.kind) && !o.missing && !o.invalid && !o.off;
}

}  // namespace

json prepareCallHierarchyAt(const ProgramView& view, const std::string& uri, Position at) {
  const Routine* r = nullptr;
  if (const LineOperand* o = view.operandAt(at.line, at.character)) r = routineOf(view, o->target);
  if (r == nullptr) r = view.routineHolding(at.line);
  if (r == nullptr) return nullptr;
  return json::array({itemOf(view, uri, r)});
}

json incomingCallsOf(const ProgramView& view, const std::string& uri, const json& item) {
  long entry = entryOf(item);
  std::map<long, json> byCaller;
  for (const auto& o : view.operands) {
    if (!isCall(o) || o.target != entry) continue;
    const Routine* from = view.routineHolding(o.place.line);
    long key = from ? from->entry : kMainProgram;
    // The caller's item is built at its first call; later calls from the same routine only add
    // their ranges.
    if (!byCaller.count(key)) {
      byCaller[key] = {{"from", itemOf(view, uri, from)}, {"fromRanges", json::array()}};
    }
    byCaller[key]["fromRanges"].push_back(rangeJson(o.place));
  }
  json out = json::array();
  for (auto& [key, call] : byCaller) out.push_back(std::move(call));
  return out;
}

json outgoingCallsOf(const ProgramView& view, const std::string& uri, const json& item) {
  long entry = entryOf(item);
  std::map<long, json> byCallee;
  for (const auto& o : view.operands) {
    if (!isCall(o)) continue;
    const Routine* from = view.routineHolding(o.place.line);
    // For the main program's item this keeps the calls that no routine holds, since both sides are
    // then kMainProgram.
    if ((from ? from->entry : kMainProgram) != entry) continue;
    const Routine* to = routineOf(view, o.target);
    // A target that is not the entry of a known routine has no item to show, so the call is left
    // out.
    if (to == nullptr) continue;
    if (!byCallee.count(o.target)) {
      byCallee[o.target] = {{"to", itemOf(view, uri, to)}, {"fromRanges", json::array()}};
    }
    byCallee[o.target]["fromRanges"].push_back(rangeJson(o.place));
  }
  json out = json::array();
  for (auto& [key, call] : byCallee) out.push_back(std::move(call));
  return out;
}

}  // namespace korva::lsp
