// The reader over damaged copies of real and small programs: every copy
// must either read or give TokenisedError, never crash or throw anything else.
#include <gtest/gtest.h>

#include "formats/tokenised/detokeniser.h"
#include "formats/tokenised/mutation_corpus.h"

namespace korva {
namespace {

TEST(DetokeniseMutations, EveryDamagedCopyReadsOrGivesTokenisedError) {
  const std::vector<std::string> copies = fixture::mutatedPrograms(4000, 20240611);
  for (size_t run = 0; run < copies.size(); ++run) {
    const std::string& file = copies[run];
    try {
      const std::string text = detokenise(file);
      ASSERT_LE(text.size(), file.size() * 40) << "run " << run;
    } catch (const TokenisedError& e) {
      ASSERT_GE(e.offset, 0) << "run " << run;
      ASSERT_LE(e.offset, static_cast<long>(file.size())) << "run " << run;
    } catch (const std::exception& e) {
      FAIL() << "run " << run << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace korva
