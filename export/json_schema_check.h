#pragma once
// Checks a JSON document against the export's own schema
// (korvatex-xref.schema.json), for the fuzz target of the exports: the
// keywords that schema uses, of JSON Schema 2020-12, and no others. A
// keyword it does not know is an error of the checker (std::logic_error),
// so a schema that grows a rule is never passed over unchecked. (The
// validators packaged for C++ stop at draft 7, without prefixItems.)
#include <nlohmann/json.hpp>
#include <string>

namespace korva {

// Empty when `document` is valid; else where and which rule it breaks
// ("/statements/0/number: maximum").
std::string schemaViolation(const nlohmann::json& schema, const nlohmann::json& document);

}  // namespace korva
