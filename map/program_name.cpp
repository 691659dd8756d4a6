/*
 * Splits a written file name into drive, directory and an upper-case 8.3 key. Names from programs
 * and names from the folder both get their key from shortName, which is what makes the two
 * comparable.
 */
#include "map/program_name.h"

#include "platform/devices/dos_name.h"

namespace korva {

namespace {

std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// "NAME.EXT" cut to 8.3 in capitals; `defaultExtension` when there is no
// "." at all. Further dots after the extension are left out.
std::string shortName(std::string_view name, std::string_view defaultExtension) {
  // The first dot ends the name, so A.B.C gives A.B. A trailing dot leaves an empty extension and
  // still suppresses the default: PROG. gives PROG, not PROG.BAS.
  size_t dot = name.find('.');
  std::string base = dosUpper(std::string(name.substr(0, dot).substr(0, kDosMaxName)));
  if (dot == std::string_view::npos) {
    return defaultExtension.empty() ? base : base + "." + std::string(defaultExtension);
  }
  std::string_view rest = name.substr(dot + 1);
  rest = rest.substr(0, rest.find('.')).substr(0, kDosMaxExtension);
  return rest.empty() ? base : base + "." + dosUpper(std::string(rest));
}

FileName fileName(std::string_view written, std::string_view defaultExtension) {
  FileName out;
  std::string_view name = trimmed(written);
  if (name.empty()) return out;
  size_t colon = name.find(':');
  // A colon in second place marks a drive, as in B:X. At any other position the whole text is kept
  // as a device, parameters included, as in COM1:1200.
  if (colon != std::string_view::npos && colon != 1) {
    out.kind = NameKind::Device;
    out.key = dosUpper(std::string(name));
    return out;
  }
  if (colon == 1) {
    out.drive = dosUpper(std::string(name.substr(0, 1)))[0];
    name = name.substr(2);
  }
  size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) {
    out.directory = std::string(name.substr(0, separator));
    name = name.substr(separator + 1);
  }
  // A name ending in a separator, such as C:\GAMES\, returns Empty with drive and directory filled
  // in.
  if (name.empty()) return out;
  out.kind =
      name.find_first_of("*?") == std::string_view::npos ? NameKind::File : NameKind::Pattern;
  out.key = shortName(name, defaultExtension);
  return out;
}

}  // namespace

FileName programFileName(std::string_view written) {
  return fileName(written, kProgramExtension);
}

FileName dataFileName(std::string_view written) {
  return fileName(written, {});
}

std::string folderFileKey(std::string_view fileName) {
  return shortName(fileName, {});
}

}  // namespace korva
