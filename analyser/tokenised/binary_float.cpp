#include "analyser/tokenised/binary_float.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace korva {
namespace {

// A double's 56-bit mantissa must convert to long double without loss.
static_assert(std::numeric_limits<long double>::digits >= 56);

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros; "0" for zero
  int exponent = 0;    // value = d.ddd x 10^exponent
  bool negative = false;
};

long double binaryValue(std::string_view bytes) {
  const size_t n = bytes.size();
  const auto exponentByte = static_cast<unsigned char>(bytes[n - 1]);
  if (exponentByte == 0) return 0.0L;
  uint64_t mantissa = static_cast<unsigned char>(bytes[n - 2]) | 0x80u;
  for (size_t i = n - 2; i-- > 0;)
    mantissa = (mantissa << 8) | static_cast<unsigned char>(bytes[i]);
  const int mantissaBits = static_cast<int>(n - 1) * 8;
  return std::ldexp(static_cast<long double>(mantissa), exponentByte - 128 - mantissaBits);
}

// Rounds the exact value half away from zero to `places` significant digits.
Decimal toDecimal(long double value, int places) {
  Decimal d;
  if (value == 0.0L) {
    d.digits = "0";
    return d;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.30Le", value);  // d.ddd...e+XX
  std::string all;
  for (const char* p = text; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all += *p;
  d.exponent = std::atoi(std::strchr(text, 'e') + 1);
  std::string kept = all.substr(0, places);
  if (all[places] >= '5') {
    int i = places - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++d.exponent;
    } else {
      ++kept[i];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  d.digits = kept;
  return d;
}

std::string fixedText(const Decimal& d) {
  if (d.digits == "0") return "0";
  if (d.exponent < 0) return "." + std::string(-d.exponent - 1, '0') + d.digits;
  const size_t whole = static_cast<size_t>(d.exponent) + 1;
  if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

std::string exponentText(const Decimal& d, char letter) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int magnitude = std::abs(d.exponent);
  text += letter;
  text += d.exponent < 0 ? '-' : '+';
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

bool printsFixed(const Decimal& d, int places) {
  return d.digits == "0" || (d.exponent >= -2 && d.exponent < places);
}

}  // namespace

std::string binaryFloatText(std::string_view bytes, Precision precision) {
  const int places = precision == Precision::Single ? 7 : 16;
  const Decimal d = toDecimal(binaryValue(bytes), places);
  const bool negative =
      d.digits != "0" && (static_cast<unsigned char>(bytes[bytes.size() - 2]) & 0x80);
  const std::string text = printsFixed(d, places)
                               ? fixedText(d)
                               : exponentText(d, precision == Precision::Single ? 'E' : 'D');
  return negative ? "-" + text : text;
}

std::string floatConstantText(std::string_view bytes, Precision precision) {
  std::string text = binaryFloatText(bytes, precision);
  if (precision == Precision::Double) {
    if (text.find('D') == std::string::npos) text += '#';
  } else if (text.find_first_of(".E") == std::string::npos) {
    text += '!';
  }
  return text;
}

}  // namespace korva
