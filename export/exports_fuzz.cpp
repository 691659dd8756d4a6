// libFuzzer target: any bytes as a BASIC program through the program model
// and every face made from it: the JSON export must parse and hold to the
// schema, the tags lines must be well formed and sorted, the TAGS sections
// must have their sizes, the page must hold no element or attribute the
// page does not make, the quotes of the DOT graphs must balance, every
// check must run, and a renumbered program must read back with the new
// numbers and its references moved with them. A broken rule aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "checks/check_registry.h"
#include "platform/devices/basic_error.h"
#include "export/dot_export.h"
#include "export/etags_export.h"
#include "export/html_export.h"
#include "export/json_export.h"
#include "export/json_schema_check.h"
#include "export/tags_export.h"
#include "model/load_program.h"
#include "renum/renumber.h"

namespace korva {
namespace {

[[noreturn]] void broken(const std::string& rule) {
  std::fprintf(stderr, "broken: %s\n", rule.c_str());
  std::abort();
}

// The one place the target builds a model (the model of the program as
// the modern faces read it).
ProgramModel modelOf(const std::string& bytes) {
  return loadProgramBytes(bytes, "PROG.BAS");
}

const nlohmann::json& exportSchema() {
  static const nlohmann::json schema = [] {
    std::ifstream in(KORVA_SCHEMA_PATH);
    return nlohmann::json::parse(in);
  }();
  return schema;
}

void checkJson(const ProgramModel& m) {
  nlohmann::json document = nlohmann::json::parse(jsonExport({m}), nullptr, false);
  if (document.is_discarded()) broken("json does not parse");
  if (std::string v = schemaViolation(exportSchema(), document); !v.empty()) broken("json " + v);
}

bool digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// NAME TAB FILE TAB N;" TAB KIND TAB line:N, sorted by name.
void checkTags(const ProgramModel& m) {
  std::string text = tagsExport({m});
  std::string previous;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) broken("tags: a last line without its end");
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.rfind("!_TAG_", 0) == 0) continue;
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
      size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    if (fields.size() != 5 || fields[0].empty() || fields[1] != "PROG.BAS") broken("tags fields");
    std::string_view address = fields[2];
    if (address.size() < 3 || address.substr(address.size() - 2) != ";\"") broken("tags address");
    address.remove_suffix(2);
    if (!digits(address) || fields[4] != "line:" + std::string(address)) broken("tags line");
    if (fields[3] != "l" && fields[3] != "f" && fields[3] != "a") broken("tags kind");
    if (std::string(fields[0]) < previous) broken("tags not sorted");
    previous = fields[0];
  }
}

// FF LF FILE,SIZE LF and SIZE bytes of entries.
void checkEtags(const ProgramModel& m) {
  std::string text = etagsExport({m});
  const std::string head = "\x0C\nPROG.BAS,";
  if (text.rfind(head, 0) != 0) broken("etags section start");
  size_t lineEnd = text.find('\n', head.size());
  std::string size = text.substr(head.size(), lineEnd - head.size());
  if (!digits(size) || std::stoul(size) != text.size() - lineEnd - 1) broken("etags size");
}

// The markup of a page: how often each element stands in it, and the
// names of its attributes.
struct Markup {
  std::map<std::string, size_t> elements;
  std::set<std::string> attributes;
};

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// The attributes of one tag: names, each with a quoted value or none; a
// link only to a place in the page.
void readAttributes(std::string_view tag, Markup& out) {
  for (size_t i = 0; i < tag.size();) {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\n' || tag[i] == '/')) ++i;
    size_t start = i;
    while (i < tag.size() && nameChar(tag[i])) ++i;
    if (i == start) {
      if (i < tag.size()) broken("html: stray byte in a tag");
      return;
    }
    std::string name(tag.substr(start, i - start));
    out.attributes.insert(name);
    if (i >= tag.size() || tag[i] != '=') continue;
    if (i + 1 >= tag.size() || tag[i + 1] != '"') broken("html: unquoted value");
    size_t close = tag.find('"', i + 2);
    if (close == std::string_view::npos) broken("html: unclosed value");
    std::string_view value = tag.substr(i + 2, close - i - 2);
    if (name == "href" && value.rfind("#", 0) != 0) broken("html: a link out of the page");
    i = close + 1;
  }
}

// Reads every tag; the text of a script or style is not markup.
Markup markupOf(const std::string& page) {
  Markup out;
  for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    if (page.compare(at, 9, "<!DOCTYPE") == 0) continue;
    size_t close = page.find('>', at);
    if (close == std::string::npos) broken("html: unclosed tag");
    bool closing = page[at + 1] == '/';
    size_t start = at + 1 + closing;
    size_t end = start;
    while (end < close && nameChar(page[end])) ++end;
    std::string name = page.substr(start, end - start);
    if (name.empty()) broken("html: a bare <");
    if (closing) continue;
    ++out.elements[name];
    readAttributes(std::string_view(page).substr(end, close - end), out);
    if (name == "script" || name == "style") {
      size_t stop = page.find("</" + name + ">", close);
      if (stop == std::string::npos) broken("html: unclosed " + name);
      at = stop;
    }
  }
  return out;
}

// The markup the page makes of its own: that of the pages of an empty
// program and of the seed programs, each element as often as in the
// richest of them.
const Markup& ownMarkup() {
  static const Markup own = [] {
    std::vector<std::string> programs{""};
    for (const auto& seed : std::filesystem::directory_iterator(KORVA_FUZZ_SEEDS)) {
      std::ifstream in(seed.path(), std::ios::binary);
      programs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Markup all;
    for (const std::string& program : programs) {
      Markup one = markupOf(htmlPage(modelOf(program), HtmlGraph{}));
      for (const auto& [name, count] : one.elements) {
        all.elements[name] = std::max(all.elements[name], count);
      }
      all.attributes.insert(one.attributes.begin(), one.attributes.end());
    }
    return all;
  }();
  return own;
}

// Elements and attributes of text, links and tables, which the page may
// make as often as the program asks.
const std::set<std::string> kTextElements = {
    "section", "div", "span", "p",     "a",      "h1",    "h2",    "h3",    "h4", "ul",
    "ol",      "li",  "dl",   "dt",    "dd",     "table", "thead", "tbody", "tr", "th",
    "td",      "pre", "code", "small", "strong", "em",    "i",     "b",     "br"};
const std::set<std::string> kTextAttributes = {"class", "id",      "href",
                                               "title", "colspan", "rowspan"};

// No element or attribute the page does not make: no program text becomes
// markup. The page's other elements (its script, its forms) stand no more
// often than in the page of any program.
void checkHtml(const ProgramModel& m) {
  const Markup& own = ownMarkup();
  Markup got = markupOf(htmlPage(m, HtmlGraph{}));
  for (const auto& [name, count] : got.elements) {
    if (kTextElements.count(name) != 0) continue;
    auto allowed = own.elements.find(name);
    if (allowed == own.elements.end()) broken("html element " + name);
    if (count > allowed->second) broken("html: more " + name + " elements than the page makes");
  }
  for (const std::string& name : got.attributes) {
    if (kTextAttributes.count(name) == 0 && own.attributes.count(name) == 0) {
      broken("html attribute " + name);
    }
  }
}

// Every quoted string ends on its own line; a backslash escapes.
void checkDotQuotes(const std::string& dot) {
  bool quoted = false;
  for (size_t i = 0; i < dot.size(); ++i) {
    if (quoted && dot[i] == '\\') {
      ++i;
    } else if (dot[i] == '"') {
      quoted = !quoted;
    } else if (dot[i] == '\n' && quoted) {
      broken("dot: a line end inside a string");
    }
  }
  if (quoted) broken("dot: unbalanced quotes");
}

void checkDot(const ProgramModel& m) {
  DotOptions options;
  checkDotQuotes(dotExport({m}, options));
  options.calls = true;
  try {
    checkDotQuotes(dotExport({m}, options));
  } catch (const GraphTooLarge&) {
  }
}

void checkChecks(const ProgramModel& m) {
  std::vector<const CheckInfo*> every;
  for (const CheckInfo& c : allChecks()) every.push_back(&c);
  for (const ReportedFinding& f : runChecks(m, every)) {
    if (formatFinding("PROG.BAS", f).rfind("PROG.BAS:", 0) != 0) broken("check finding");
  }
}

// The numbers each statement and reference should have after RENUM 10,,10.
void checkRenum(const std::string& bytes, const ProgramModel& m) {
  RenumOutcome outcome = renumber(bytes, m, RenumRequest{});
  if (!outcome.ok()) return;
  std::map<long, long> renumbered;
  for (const ModelStatement& s : m.statements) {
    if (s.place.length > 0) renumbered.emplace(s.number, 10 + 10 * long(renumbered.size()));
  }
  ProgramModel after = modelOf(outcome.bytes);
  if (after.stop) broken("renum: the renumbered program stops");
  std::vector<long> numbers;
  for (const ModelStatement& s : after.statements) {
    if (s.place.length > 0) numbers.push_back(s.number);
  }
  if (numbers.size() != renumbered.size()) broken("renum: lines lost or gained");
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] != long(10 + 10 * i)) broken("renum: numbers not 10, 20, ...");
  }
  // Only the line numbers the interpreter stores as such move; a number
  // it reads otherwise stays as written.
  std::multiset<long> expected, got;
  for (const ModelReference& r : m.references) {
    if (!r.stored) continue;
    auto to = renumbered.find(r.target);
    expected.insert(to == renumbered.end() || r.invalid ? r.target : to->second);
  }
  for (const ModelReference& r : after.references) {
    if (r.stored) got.insert(r.target);
  }
  if (expected != got) broken("renum: references not moved with their lines");
}

}  // namespace
}  // namespace korva

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  korva::ProgramModel model;
  try {
    model = korva::modelOf(bytes);
  } catch (const korva::LoadError&) {
    return 0;  // a damaged tokenised program: refused, as every face refuses it
  }
  korva::checkJson(model);
  try {
    korva::checkTags(model);
    korva::checkEtags(model);
  } catch (const std::invalid_argument&) {
    korva::broken("tags refused the program's name");
  }
  korva::checkHtml(model);
  korva::checkDot(model);
  korva::checkChecks(model);
  korva::checkRenum(bytes, model);
  return 0;
}
