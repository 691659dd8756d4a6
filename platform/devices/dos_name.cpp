/*
 * Checks and splits DOS names from their text alone, without touching the disk. parseDosName takes
 * off the drive, cuts the rest at a dot and tests both parts for length and for bytes that may not
 * stand in a name; a refusal leaves through badName as error 64.
 */
#include "platform/devices/dos_name.h"

#include <cstring>

#include "platform/devices/basic_error.h"

namespace korva {

namespace {

[[noreturn]] void badName(const std::string& text) {
  throw BasicError(err::kBadFileName, "bad file name: " + text);
}

unsigned char dosUpperByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool allNameBytes(const std::string& part) {
  for (char c : part) {
    if (!isDosNameByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool isDosNameByte(unsigned char c) {
  if (c <= 32 || c == 127) return false;
  if (c >= 128) return true;
  // Only bytes 33 to 126 get here, so strchr is never asked for NUL, which it would find at the
  // end of the list.
  return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

DosName parseDosName(const std::string& text) {
  DosName result;
  if (hasDrivePrefix(text)) {
    unsigned char letter = dosUpperByte(static_cast<unsigned char>(text[0]));
    if (letter < 'A' || letter > 'Z') badName(text);
    result.drive = static_cast<char>(letter);
  }
  std::string rest = withoutDrive(text);
  // The first dot makes the cut, so "A.B.C" gives the extension "B.C", which passes the length
  // test at three characters and is refused for its dot.
  size_t dot = rest.find('.');
  std::string name = rest.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
  if (name.empty() || name.size() > kDosMaxName || extension.size() > kDosMaxExtension)
    badName(text);
  if (!allNameBytes(name) || !allNameBytes(extension)) badName(text);
  result.file = extension.empty() ? name : name + "." + extension;
  return result;
}

bool hasDrivePrefix(const std::string& name) {
  return name.size() >= 2 && name[1] == ':';
}

std::string withoutDrive(const std::string& name) {
  return hasDrivePrefix(name) ? name.substr(2) : name;
}

std::string dosUpper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(dosUpperByte(static_cast<unsigned char>(c)));
  return out;
}

bool dosNamesEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && dosUpper(a) == dosUpper(b);
}

}  // namespace korva
