#pragma once
// Whether two paths name one file: the same device and inode when both
// exist, else the same path once resolved ("./A.REF" and "A.REF").
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace korva {

bool sameFile(const std::string& a, const std::string& b);

// Paths gathered one by one, each asked about in one look-up (a thousand
// inputs are not compared with each other in pairs). Each path is looked
// at on the disk once however often it is added or asked about, and each
// directory resolved once.
class FileSet {
 public:
  // Adds a path with what to say about it when it is found again.
  void add(const std::string& path, const std::string& label);
  // The label of a path added earlier that names the same file, if any.
  std::optional<std::string> find(const std::string& path) const;

 private:
  struct Place {
    bool known = false;  // the file exists; then its device and inode
    std::pair<unsigned long long, unsigned long long> identity;
    std::string resolved;  // the path with its directory resolved
  };
  const Place& placeOf(const std::string& path) const;
  const std::string& resolvedDirectory(const std::string& directory) const;

  mutable std::map<std::string, Place> places_;
  mutable std::map<std::string, std::string> directories_;
  std::map<std::pair<unsigned long long, unsigned long long>, std::string> byIdentity_;
  std::map<std::string, std::string> byPath_;         // every path added
  std::map<std::string, std::string> missingByPath_;  // those that did not exist
};

}  // namespace korva
