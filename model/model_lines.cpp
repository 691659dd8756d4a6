/*
 * Keeps the text of the lines in shared, constant strings and cuts views into them. Copies share
 * those strings, and a string stays at its address when `bytes_` grows or moves, so lines can be
 * added without upsetting earlier views.
 */
#include "model/model_lines.h"

#include "platform/devices/text_lines.h"

namespace korva {

ModelLines ModelLines::ofFile(std::string bytes) {
  ModelLines lines;
  lines.bytes_.push_back(std::make_shared<const std::string>(std::move(bytes)));
  // Cut from the stored string, not from the parameter: moving a short string can change where its
  // characters are.
  lines.views_ = splitLineViews(*lines.bytes_.back());
  return lines;
}

ModelLines::ModelLines(const std::vector<std::string>& lines) {
  std::string joined;
  size_t size = 0;
  for (const std::string& line : lines) size += line.size();
  joined.reserve(size);
  for (const std::string& line : lines) joined += line;
  bytes_.push_back(std::make_shared<const std::string>(std::move(joined)));
  views_.reserve(lines.size());
  std::string_view rest = *bytes_.back();
  for (const std::string& line : lines) {
    views_.push_back(rest.substr(0, line.size()));
    rest.remove_prefix(line.size());
  }
}

ModelLines::ModelLines(std::initializer_list<std::string> lines)
    : ModelLines(std::vector<std::string>(lines)) {}

void ModelLines::push_back(std::string line) {
  bytes_.push_back(std::make_shared<const std::string>(std::move(line)));
  views_.push_back(*bytes_.back());
}

std::vector<std::string> ModelLines::strings() const {
  return {views_.begin(), views_.end()};
}

}  // namespace korva
