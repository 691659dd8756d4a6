#include "cli/same_file.h"

#include <filesystem>
#include <system_error>

#include "cli/program_input.h"

namespace korva {

namespace {

std::string resolved(const std::string& path) {
  std::error_code error;
  auto p = std::filesystem::weakly_canonical(path, error);
  return error ? path : p.string();
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  if (a == kStandardInput || b == kStandardInput) return false;
  FileIdentity x = identityOf(a), y = identityOf(b);
  if (x.known && y.known) return x.device == y.device && x.inode == y.inode;
  return resolved(a) == resolved(b);
}

void FileSet::add(const std::string& path, const std::string& label) {
  if (path == kStandardInput) return;
  FileIdentity id = identityOf(path);
  std::string canonical = resolved(path);
  byPath_.emplace(canonical, label);
  if (id.known) {
    byIdentity_.emplace(std::make_pair(id.device, id.inode), label);
  } else {
    missingByPath_.emplace(canonical, label);
  }
}

std::optional<std::string> FileSet::find(const std::string& path) const {
  if (path == kStandardInput) return std::nullopt;
  FileIdentity id = identityOf(path);
  std::string canonical = resolved(path);
  // Two files that exist are one when device and inode agree; otherwise
  // the resolved paths must.
  const auto& byPath = id.known ? missingByPath_ : byPath_;
  if (id.known) {
    auto it = byIdentity_.find({id.device, id.inode});
    if (it != byIdentity_.end()) return it->second;
  }
  auto it = byPath.find(canonical);
  if (it != byPath.end()) return it->second;
  return std::nullopt;
}

}  // namespace korva
