#include "faces/cli/same_file.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "faces/cli/program_input.h"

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

// The directory with links, "." and ".." resolved; the file's name is kept
// as it is. When the directory cannot be resolved, the whole path is
// resolved as far as it exists.
const std::string& FileSet::resolvedDirectory(const std::string& directory) const {
  auto it = directories_.find(directory);
  if (it != directories_.end()) return it->second;
  std::string real;
  if (char* p = ::realpath(directory.c_str(), nullptr)) {
    real = p;
    std::free(p);
  }
  return directories_.emplace(directory, real).first->second;
}

const FileSet::Place& FileSet::placeOf(const std::string& path) const {
  auto it = places_.find(path);
  if (it != places_.end()) return it->second;
  Place place;
  struct stat st {};
  bool exists = ::lstat(path.c_str(), &st) == 0;
  bool link = exists && S_ISLNK(st.st_mode);
  if (link) {
    FileIdentity id = identityOf(path);  // the file the link names
    place.known = id.known;
    place.identity = {id.device, id.inode};
  } else if (exists) {
    place.known = true;
    place.identity = {st.st_dev, st.st_ino};
  }
  size_t slash = path.rfind('/');
  std::string name = path.substr(slash + 1);  // npos + 1 == 0
  const std::string& directory = resolvedDirectory(slash == std::string::npos ? "."
                                                   : slash == 0               ? "/"
                                                                : path.substr(0, slash));
  // A name that is itself a link (or "." or "..") is resolved whole.
  if (link || directory.empty() || name.empty() || name == "." || name == "..") {
    place.resolved = resolved(path);
  } else {
    place.resolved = (directory == "/" ? "" : directory) + "/" + name;
  }
  return places_.emplace(path, std::move(place)).first->second;
}

void FileSet::add(const std::string& path, const std::string& label) {
  if (path == kStandardInput) return;
  const Place& place = placeOf(path);
  byPath_.emplace(place.resolved, label);
  if (place.known) {
    byIdentity_.emplace(place.identity, label);
  } else {
    missingByPath_.emplace(place.resolved, label);
  }
}

std::optional<std::string> FileSet::find(const std::string& path) const {
  if (path == kStandardInput) return std::nullopt;
  const Place& place = placeOf(path);
  // Two files that exist are one when device and inode agree; otherwise
  // the resolved paths must.
  const auto& byPath = place.known ? missingByPath_ : byPath_;
  if (place.known) {
    auto it = byIdentity_.find(place.identity);
    if (it != byIdentity_.end()) return it->second;
  }
  auto it = byPath.find(place.resolved);
  if (it != byPath.end()) return it->second;
  return std::nullopt;
}

}  // namespace korva
