#include "checks/read_program.h"

#include <cstddef>
#include <vector>

namespace korva {

namespace {

// Hands the engine each line in capitals and keeps the lines as read, all
// in one buffer, so that the model's own lines can take their text back
// without an allocation per line.
class CapitalsReader : public TextReader {
 public:
  explicit CapitalsReader(TextReader& in) : in_(in) {}
  bool readLine(std::string& line) override {
    if (!in_.readLine(line)) return false;
    starts_.push_back(asRead_.size());
    asRead_ += line;
    for (auto& c : line) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
  }
  // Puts the text as read back into lines that are the same lines in
  // capitals (same lengths, as capitals take the room of the letters).
  void restore(std::vector<std::string>& lines) const {
    for (size_t i = 0; i < lines.size() && i < starts_.size(); ++i) {
      size_t end = i + 1 < starts_.size() ? starts_[i + 1] : asRead_.size();
      lines[i].assign(asRead_, starts_[i], end - starts_[i]);
    }
  }

 private:
  TextReader& in_;
  std::string asRead_;
  std::vector<size_t> starts_;
};

}  // namespace

EngineModel readProgramModel(TextReader& source, const std::string& programName) {
  CapitalsReader capitals(source);
  EngineModel model = buildProgramModel(capitals, ProcessingOptions{}, programName);
  capitals.restore(model.lines);
  return model;
}

}  // namespace korva
