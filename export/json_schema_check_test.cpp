/*
 * Checks the schema checker against real exports of small test programs. An untouched export must
 * give an empty answer, and a copy with one broken value must give that value's pointer and the
 * broken keyword. The last test brings its own tiny schema, since the exported one holds only
 * known keywords.
 */
#include "export/json_schema_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "export/json_export.h"
#include "export/test_model.h"

namespace korva {
namespace {

using nlohmann::json;

json exportSchema() {
  std::ifstream in(std::string(KORVA_SOURCE_DIR) + "/export/korvatex-xref.schema.json");
  // A schema file that cannot be opened makes the parse throw, so no test runs on an empty schema.
  return json::parse(in);
}

TEST(JsonSchemaCheck, TheExportOfAProgramIsValid) {
  json schema = exportSchema();
  json one = json::parse(jsonExport({testing::withDefinitions("A.BAS")}));
  EXPECT_EQ(schemaViolation(schema, one), "");
  json two = json::parse(
      jsonExport({testing::withDefinitions("A.BAS"), testing::withDefinitions("B.BAS")}));
  EXPECT_EQ(schemaViolation(schema, two), "");
}

TEST(JsonSchemaCheck, EachBrokenRuleIsFoundWhereItIs) {
  json schema = exportSchema();
  json valid = json::parse(jsonExport({testing::withDefinitions("A.BAS")}));
  struct Case {
    const char* pointer;
    json value;
    const char* expected;
  };
  const Case cases[] = {
      {"/statements/0/number", 65531, "/statements/0/number: maximum"},
      {"/statements/0/line", -1, "/statements/0/line: minimum"},
      {"/statements/0/numbered", 1, "/statements/0/numbered: type"},
      {"/references/0/kind", "jump", "/references/0/kind: enum"},
      {"/format", "other", "/format: const"},
      {"/names/0/places/0", json::array({1, 2}), "/names/0/places/0: minItems"},
      {"/names/0/places/0/1", -3, "/names/0/places/0/1: minimum"},
      {"/program/extra", true, "/program: additionalProperties"},
  };
  for (const Case& c : cases) {
    json broken = valid;
    // A pointer to a missing member creates it, which is how /program/extra comes to be; the other
    // cases replace a value.
    broken[json::json_pointer(c.pointer)] = c.value;
    EXPECT_EQ(schemaViolation(schema, broken), c.expected) << c.pointer;
  }
  json missing = valid;
  missing.erase("names");
  // The object lacking the member is reported, here the root, whose pointer is empty.
  EXPECT_EQ(schemaViolation(schema, missing), ": required");
}

TEST(JsonSchemaCheck, AnUnknownKeywordIsTheCheckersError) {
  EXPECT_THROW(schemaViolation(json{{"pattern", "a"}}, json("a")), std::logic_error);
}

}  // namespace
}  // namespace korva
