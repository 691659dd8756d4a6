#pragma once
// The page's listing: every line with its file line number, a gutter
// saying how many statements refer to it (a link to their list) and
// whether a finding or a diagnostic stands on it (the message on hover),
// then its text with statement numbers, references and names as links and
// remarks marked.
#include <string>
#include <string_view>

#include "export/page_facts.h"

namespace korva {

void appendListing(std::string& out, const PageFacts& facts);

// The id of the row that explains a target outside the listing:
// "missing-9000", "invalid-65530", "unread-500".
void appendTargetId(std::string& out, const PageTarget& target);

}  // namespace korva
