/*
 * Answers the rename requests by turning a position into a list of text edits, or throws a
 * RequestError whose message tells the user why not. A position on a line number goes to
 * renameLine, which checks range, existence and order before renumberEdits writes the new digits.
 * A position on a name goes to renameName, which completes the type sign, checks the result and
 * edits each use. The view itself is not changed; the edits refer to the text as it stood when the
 * view was built.
 */
#include "faces/lsp/rename.h"

#include <algorithm>
#include <cctype>

#include "faces/lsp/references.h"
#include "renum/renumber.h"

namespace korva::lsp {

namespace {

// The interpreter tells names apart by their first 40 characters.
constexpr size_t kLongestName = 40;

json textEdit(const TextPlace& place, const std::string& text) {
  return {{"range", rangeJson(place)}, {"newText", text}};
}

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so the character goes through
  // unsigned char.
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool isSign(char c) {
  return c == '$' || c == '%' || c == '!' || c == '#';
}

long parseNumber(const std::string& text) {
  // Five digits hold every line number up to 65529, and the limit keeps n from overflowing. -1
  // stands for "not a number", so signs and blanks are refused as well.
  if (text.empty() || text.size() > 5) return -1;
  long n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

json renameLine(const ProgramView& view, const std::string& uri, long number,
                const std::string& newName) {
  long wanted = parseNumber(newName);
  if (wanted < 0 || wanted > kHighestLineNumber) {
    throw RequestError(kRequestFailed, "a line number is 0 to " +
                                           std::to_string(kHighestLineNumber) + ", not " + newName);
  }
  const LineDefinition* d = view.definitionOf(number);
  if (d == nullptr) {
    throw RequestError(kRequestFailed, "line " + std::to_string(number) + " is not defined");
  }
  if (wanted == number) return workspaceEdit(uri, json::array());
  if (view.definitionOf(wanted) != nullptr) {
    throw RequestError(kRequestFailed, "line " + std::to_string(wanted) + " already exists");
  }
  // The pointer's distance from the start of the vector is the line's index, which holds only
  // while definitionOf returns an element of view.definitions.
  auto at = static_cast<size_t>(d - view.definitions.data());
  // Without a neighbour the bounds are -1 and one above the highest number, so the first line may
  // become 0 and the last 65529.
  long below = at > 0 ? view.definitions[at - 1].number : -1;
  long above =
      at + 1 < view.definitions.size() ? view.definitions[at + 1].number : kHighestLineNumber + 1;
  if (wanted <= below || wanted >= above) {
    throw RequestError(kRequestFailed, "line " + std::to_string(wanted) +
                                           " would be out of order: it must lie between " +
                                           std::to_string(below) + " and " + std::to_string(above));
  }
  return workspaceEdit(uri, renumberEdits(view, {{number, wanted}}));
}

// The name as given, with the old one's type sign when it has none.
std::string newNameFor(const NameFacts& n, std::string name) {
  // COUNT given for an integer name becomes COUNT%; a sign the user typed stays for checkName to
  // judge.
  if (!name.empty() && !isSign(name.back()) && n.sign != 0) name += n.sign;
  return name;
}

// The name must not be empty, since back() is read at once. The first check that fails gives the
// message, so the order decides what the user is told.
void checkName(const ProgramView& view, const NameFacts& n, const std::string& name) {
  std::string bare = isSign(name.back()) ? name.substr(0, name.size() - 1) : name;
  bool letters = !bare.empty() && std::isalpha(static_cast<unsigned char>(bare.front())) &&
                 std::all_of(bare.begin(), bare.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '.';
                 });
  if (!letters || bare.size() > kLongestName) {
    throw RequestError(kRequestFailed, "'" + name +
                                           "' is not a name: a letter, then letters, digits or "
                                           "points, up to " +
                                           std::to_string(kLongestName) + ", and a type sign");
  }
  // A name without a sign of its own (sign 0) accepts no typed sign either.
  if (isSign(name.back()) && name.back() != n.sign) {
    throw RequestError(kRequestFailed, "'" + name + "' has another type than " + n.name);
  }
  std::string capitals = upper(name);
  // Both spellings are looked up: LEFT$ is reserved with its sign, while PRINT% is caught by its
  // bare form PRINT.
  if (isReservedWord(capitals) || isReservedWord(upper(bare))) {
    throw RequestError(kRequestFailed, "'" + name + "' is a reserved word");
  }
  // The prefix is tested in capitals, so fnx counts as a function name too.
  bool fn = capitals.rfind("FN", 0) == 0;
  if (fn != n.function) {
    throw RequestError(kRequestFailed, n.function ? "a function's name begins with FN"
                                                  : "a name beginning with FN calls a function");
  }
  for (const auto& other : view.names) {
    // An array and a plain variable may share a name, so they do not clash. The name being renamed
    // is skipped by address, which allows a mere change of case and requires n to be an element of
    // view.names.
    if (&other != &n && other.name == capitals && other.array == n.array) {
      throw RequestError(kRequestFailed, "'" + name + "' is already used in the program");
    }
  }
}

json renameName(const ProgramView& view, const std::string& uri, const NameFacts& n,
                const std::string& newName) {
  // The sign is added before the checks, so they see exactly the text that will be written.
  std::string name = newNameFor(n, newName);
  if (name.empty()) throw RequestError(kRequestFailed, "a name cannot be empty");
  checkName(view, n, name);
  json edits = json::array();
  for (const auto& p : n.uses) edits.push_back(textEdit(p, name));
  return workspaceEdit(uri, edits);
}

}  // namespace

json workspaceEdit(const std::string& uri, json edits) {
  return {{"changes", {{uri, std::move(edits)}}}};
}

json renumberEdits(const ProgramView& view, const std::map<long, long>& numbers) {
  json edits = json::array();
  for (const auto& d : view.definitions) {
    auto it = numbers.find(d.number);
    // A definition of length 0 has no digits in the text to replace.
    if (it != numbers.end() && d.place.length > 0) {
      edits.push_back(textEdit(d.place, std::to_string(it->second)));
    }
  }
  for (const auto& o : view.operands) {
    // Each place is looked up by its old number and edited at most once, so a map such as 10 to 20
    // and 20 to 30 does not chain.
    auto it = numbers.find(o.target);
    if (it != numbers.end() && !o.invalid)
      edits.push_back(textEdit(o.place, std::to_string(it->second)));
  }
  return edits;
}

json prepareRenameAt(const ProgramView& view, Position at) {
  if (const LineOperand* o = view.operandAt(at.line, at.character)) {
    // Refused already here, because renameLine would refuse an undefined line after the user had
    // typed a number.
    if (view.definitionOf(o->target) == nullptr) {
      throw RequestError(kRequestFailed, "line " + std::to_string(o->target) + " is not defined");
    }
    return {{"range", rangeJson(o->place)}, {"placeholder", std::to_string(o->target)}};
  }
  if (const LineDefinition* d = view.definitionAt(at.line, at.character)) {
    return {{"range", rangeJson(d->place)}, {"placeholder", std::to_string(d->number)}};
  }
  if (const NameFacts* n = view.nameAt(at.line, at.character)) {
    for (const auto& p : n->uses) {
      // The end is included, so a cursor just behind the name still counts: a use at column 7 of
      // length 2 matches 7, 8 and 9.
      if (p.line == at.line && at.character >= p.column && at.character <= p.column + p.length) {
        return {{"range", rangeJson(p)}, {"placeholder", placeText(view, p)}};
      }
    }
  }
  throw RequestError(kRequestFailed, "only a line number or a name can be renamed");
}

json renameAt(const ProgramView& view, const std::string& uri, Position at,
              const std::string& newName) {
  long number = lineNumberAt(view, at);
  // 0 is a valid line number; -1 alone means that no number stands here.
  if (number >= 0) return renameLine(view, uri, number, newName);
  if (const NameFacts* n = view.nameAt(at.line, at.character)) {
    return renameName(view, uri, *n, newName);
  }
  throw RequestError(kRequestFailed, "only a line number or a name can be renamed");
}

}  // namespace korva::lsp
