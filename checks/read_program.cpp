#include "checks/read_program.h"

#include <vector>

namespace korva {

namespace {

class CapitalsReader : public TextReader {
 public:
  explicit CapitalsReader(TextReader& in) : in_(in) {}
  bool readLine(std::string& line) override {
    if (!in_.readLine(line)) return false;
    lines.push_back(line);
    for (auto& c : line) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
  }
  std::vector<std::string> lines;  // as read

 private:
  TextReader& in_;
};

}  // namespace

ProgramModel readProgramModel(TextReader& source, const std::string& programName) {
  CapitalsReader capitals(source);
  ProgramModel model = buildProgramModel(capitals, ProcessingOptions{}, programName);
  capitals.lines.resize(model.lines.size());
  model.lines = std::move(capitals.lines);
  return model;
}

}  // namespace korva
