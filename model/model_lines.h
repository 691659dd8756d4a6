// The lines of a program's file as read, without their line ends: views
// into bytes kept once, which copies of the lines share (a program's model
// holds tens of thousands of lines, each its own string no more).
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

class ModelLines {
 public:
  using const_iterator = std::vector<std::string_view>::const_iterator;

  ModelLines() = default;
  // The lines of the file whose bytes are `bytes` (see splitLines).
  static ModelLines ofFile(std::string bytes);
  // These lines, as given.
  ModelLines(const std::vector<std::string>& lines);  // NOLINT: lines convert as they are
  ModelLines(std::initializer_list<std::string> lines);

  size_t size() const { return views_.size(); }
  bool empty() const { return views_.empty(); }
  const std::string_view& operator[](size_t i) const { return views_[i]; }
  const std::string_view& front() const { return views_.front(); }
  const std::string_view& back() const { return views_.back(); }
  const_iterator begin() const { return views_.begin(); }
  const_iterator end() const { return views_.end(); }
  const std::vector<std::string_view>& views() const { return views_; }

  friend bool operator==(const ModelLines& a, const std::vector<std::string>& b) {
    return a.views_.size() == b.size() && std::equal(a.views_.begin(), a.views_.end(), b.begin());
  }

  // One more line after the last.
  void push_back(std::string line);
  // Each line as a string of its own.
  std::vector<std::string> strings() const;

 private:
  std::vector<std::shared_ptr<const std::string>> bytes_;  // what the views point into
  std::vector<std::string_view> views_;
};

}  // namespace korva
