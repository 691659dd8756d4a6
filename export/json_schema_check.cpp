/*
 * Checks a JSON document against a JSON schema and gives one violation as a path and a keyword, or
 * an empty string. For each keyword that constrains, check first asks holds about the value itself
 * and then checkInside about its parts, which calls check again, with a longer path for a member
 * or item. Only some keywords are known, and an unknown one throws when it is reached instead of
 * being passed over.
 */
#include "export/json_schema_check.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace korva {

namespace {

using nlohmann::json;

// Words that describe and do not constrain.
const std::set<std::string> kAnnotations = {"$schema", "$id", "title", "description", "$defs"};

class Checker {
 public:
  explicit Checker(const json& root) : root_(root) {}

  // Empty when valid.
  std::string check(const json& schema, const json& value, const std::string& at) const {
    // json sorts its keys, so type is met after required or minimum. Those rules let a value of
    // another kind pass, which leaves it to type to report the wrong kind.
    for (const auto& [keyword, rule] : schema.items()) {
      if (kAnnotations.count(keyword) != 0) continue;
      if (!holds(keyword, rule, schema, value, at)) return at + ": " + keyword;
      if (std::string inner = checkInside(keyword, rule, value, at); !inner.empty()) return inner;
    }
    return {};
  }

 private:
  const json& resolve(const std::string& ref) const {
    const std::string prefix = "#/";
    if (ref.rfind(prefix, 0) != 0) throw std::logic_error("reference outside the schema: " + ref);
    // Dropping the # leaves a JSON pointer: #/$defs/place is looked up as /$defs/place, and at
    // throws if nothing is there.
    return root_.at(json::json_pointer(ref.substr(1)));
  }

  static bool hasType(const std::string& type, const json& value) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    throw std::logic_error("unknown type " + type);
  }

  // Exactly one alternative must hold; when none does, the failure that
  // went deepest into the value tells what is wrong.
  std::string checkOneOf(const json& alternatives, const json& value, const std::string& at) const {
    size_t holding = 0;
    std::string deepest;
    for (const json& alternative : alternatives) {
      std::string failure = check(alternative, value, at);
      if (failure.empty()) {
        ++holding;
      } else if (deepest.empty() || depth(failure) > depth(deepest)) {
        deepest = failure;
      }
    }
    if (holding == 1) return {};
    return holding == 0 ? deepest : at + ": oneOf";
  }

  static size_t depth(const std::string& failure) {
    std::string path = failure.substr(0, failure.find(": "));
    return static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
  }

  // The keyword's own rule on the value (not what it asks of its parts).
  bool holds(const std::string& keyword, const json& rule, const json& schema, const json& value,
             const std::string& at) const {
    if (keyword == "$ref") return true;  // checked inside
    if (keyword == "type") return hasType(rule.get<std::string>(), value);
    if (keyword == "const") return value == rule;
    if (keyword == "enum") return std::find(rule.begin(), rule.end(), value) != rule.end();
    if (keyword == "minimum") return !value.is_number() || value >= rule;
    if (keyword == "maximum") return !value.is_number() || value <= rule;
    if (keyword == "minLength") {
      return !value.is_string() || value.get<std::string>().size() >= rule.get<size_t>();
    }
    if (keyword == "minItems") return !value.is_array() || value.size() >= rule.get<size_t>();
    if (keyword == "maxItems") return !value.is_array() || value.size() <= rule.get<size_t>();
    if (keyword == "required") {
      if (!value.is_object()) return true;
      for (const json& name : rule)
        if (!value.contains(name.get<std::string>())) return false;
      return true;
    }
    if (keyword == "additionalProperties") {
      if (!value.is_object() || rule != json(false)) return true;
      // Only the properties of this same schema object count as known; without that keyword the
      // default is empty and no member is allowed.
      const json known = schema.value("properties", json::object());
      for (const auto& item : value.items())
        if (!known.contains(item.key())) return false;
      return true;
    }
    // An empty result means that the inner schema fits, which is what this keyword forbids. The
    // inner failure text is dropped.
    if (keyword == "not") return !check(rule, value, at).empty();
    if (keyword == "properties" || keyword == "items" || keyword == "prefixItems" ||
        keyword == "oneOf") {
      return true;  // checked inside
    }
    // A keyword handled in checkInside must be named above as well, because holds is asked first
    // and would throw here.
    throw std::logic_error("the checker does not know the keyword " + keyword);
  }

  // What the keyword asks of the value's parts.
  std::string checkInside(const std::string& keyword, const json& rule, const json& value,
                          const std::string& at) const {
    if (keyword == "$ref") return check(resolve(rule.get<std::string>()), value, at);
    if (keyword == "oneOf") return checkOneOf(rule, value, at);
    if (keyword == "properties" && value.is_object()) {
      for (const auto& [name, part] : rule.items()) {
        // An absent member is no failure here; required is the rule that asks for it.
        if (!value.contains(name)) continue;
        if (std::string e = check(part, value.at(name), at + "/" + name); !e.empty()) return e;
      }
    }
    if (keyword == "items" && value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) {
        if (std::string e = check(rule, value[i], at + "/" + std::to_string(i)); !e.empty()) {
          return e;
        }
      }
    }
    if (keyword == "prefixItems" && value.is_array()) {
      for (size_t i = 0; i < value.size() && i < rule.size(); ++i) {
        if (std::string e = check(rule[i], value[i], at + "/" + std::to_string(i)); !e.empty()) {
          return e;
        }
      }
    }
    return {};
  }

  // Held by reference, so the schema must outlive the Checker.
  const json& root_;
};

}  // namespace

// The path starts empty, so a failure at the top reads as a colon and the keyword.
std::string schemaViolation(const json& schema, const json& document) {
  return Checker(schema).check(schema, document, "");
}

}  // namespace korva
