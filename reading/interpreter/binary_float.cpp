#include "reading/interpreter/binary_float.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace korva {
namespace {

__extension__ typedef unsigned __int128 Wide;

// A double's 56-bit mantissa must convert to long double without loss.
static_assert(std::numeric_limits<long double>::digits >= 56);

// More than the 39 digits of a 128-bit number and the 31 of the wide path.
constexpr int kMaxDigits = 48;

struct Decimal {
  std::array<char, kMaxDigits> digits{};  // significant digits, no trailing zeros
  int count = 0;                          // 0 for zero
  int exponent = 0;                       // value = d.ddd x 10^exponent
};

// The stored number as mantissa x 2^shift, the mantissa with its hidden
// leading one; a zero exponent byte is the number zero (mantissa 0).
struct Binary {
  uint64_t mantissa = 0;
  int shift = 0;
};

Binary binaryParts(std::string_view bytes) {
  const size_t n = bytes.size();
  const auto exponentByte = static_cast<unsigned char>(bytes[n - 1]);
  if (exponentByte == 0) return {};
  uint64_t mantissa = static_cast<unsigned char>(bytes[n - 2]) | 0x80u;
  for (size_t i = n - 2; i-- > 0;)
    mantissa = (mantissa << 8) | static_cast<unsigned char>(bytes[i]);
  const int mantissaBits = static_cast<int>(n - 1) * 8;
  return {mantissa, exponentByte - 128 - mantissaBits};
}

constexpr std::array<Wide, 56> powersOfFive() {
  std::array<Wide, 56> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}
constexpr std::array<Wide, 56> kPowersOfFive = powersOfFive();

int bitWidth(Wide n) {
  const auto high = static_cast<uint64_t>(n >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(n));
}

// Writes the decimal digits of n to the end of `end`'s buffer, backwards;
// gives where they start.
char* writeDigitsBackwards(Wide n, char* end) {
  constexpr uint64_t kChunk = 10'000'000'000'000'000'000u;  // 10^19
  while (n > std::numeric_limits<uint64_t>::max()) {
    const Wide high = n / kChunk;
    auto low = static_cast<uint64_t>(n - high * kChunk);
    for (int i = 0; i < 19; ++i, low /= 10) *--end = static_cast<char>('0' + low % 10);
    n = high;
  }
  auto rest = static_cast<uint64_t>(n);
  do {
    *--end = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  return end;
}

// The exact decimal digits of mantissa x 2^shift, when the number times
// the power of ten that makes it whole fits 128 bits (every single from
// about 1E-06 up, and doubles of few fraction bits).
bool exactDigits(Binary b, Decimal& d) {
  Wide whole = 0;
  int scale = 0;  // whole = value x 10^scale
  if (b.shift >= 0) {
    if (std::bit_width(b.mantissa) + b.shift > 128) return false;
    whole = static_cast<Wide>(b.mantissa) << b.shift;
  } else {
    // m x 2^-k = m x 5^k / 10^k; low zero bits of m shorten k first.
    const int zeros = std::min(std::countr_zero(b.mantissa), -b.shift);
    const uint64_t mantissa = b.mantissa >> zeros;
    scale = -b.shift - zeros;
    if (scale >= static_cast<int>(kPowersOfFive.size())) return false;
    const Wide power = kPowersOfFive[static_cast<size_t>(scale)];
    if (std::bit_width(mantissa) + bitWidth(power) > 128) return false;
    whole = mantissa * power;
  }
  char buffer[kMaxDigits];
  char* const end = buffer + kMaxDigits;
  char* const first = writeDigitsBackwards(whole, end);
  d.count = static_cast<int>(end - first);
  std::copy(first, end, d.digits.begin());
  d.exponent = d.count - 1 - scale;
  return true;
}

// The digits of numbers beyond exactDigits' reach, through long double.
void wideDigits(Binary b, Decimal& d) {
  const long double value = std::ldexp(static_cast<long double>(b.mantissa), b.shift);
  char text[64];
  std::snprintf(text, sizeof text, "%.30Le", value);  // d.ddd...e+XX
  d.count = 0;
  for (const char* p = text; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits[static_cast<size_t>(d.count++)] = *p;
  d.exponent = std::atoi(std::strchr(text, 'e') + 1);
}

// Rounds half away from zero to `places` significant digits and drops
// trailing zeros.
void roundTo(Decimal& d, int places) {
  if (d.count > places) {
    const bool up = d.digits[static_cast<size_t>(places)] >= '5';
    d.count = places;
    if (up) {
      int i = places - 1;
      while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
        d.digits[static_cast<size_t>(i--)] = '0';
      if (i < 0) {
        d.digits[0] = '1';
        ++d.exponent;
      } else {
        ++d.digits[static_cast<size_t>(i)];
      }
    }
  }
  while (d.count > 1 && d.digits[static_cast<size_t>(d.count - 1)] == '0') --d.count;
}

Decimal toDecimal(Binary b, int places) {
  Decimal d;
  if (b.mantissa == 0) return d;
  if (!exactDigits(b, d)) wideDigits(b, d);
  roundTo(d, places);
  return d;
}

char* put(char* out, const char* from, int n) {
  std::memcpy(out, from, static_cast<size_t>(n));
  return out + n;
}

char* fixedText(const Decimal& d, char* out) {
  const char* digits = d.digits.data();
  if (d.exponent < 0) {
    *out++ = '.';
    out = std::fill_n(out, -d.exponent - 1, '0');
    return put(out, digits, d.count);
  }
  const int whole = d.exponent + 1;
  if (d.count <= whole) return std::fill_n(put(out, digits, d.count), whole - d.count, '0');
  out = put(out, digits, whole);
  *out++ = '.';
  return put(out, digits + whole, d.count - whole);
}

char* exponentText(const Decimal& d, char letter, char* out) {
  *out++ = d.digits[0];
  if (d.count > 1) {
    *out++ = '.';
    out = put(out, d.digits.data() + 1, d.count - 1);
  }
  *out++ = letter;
  *out++ = d.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(d.exponent);
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// Writes binaryFloatText to out; tells whether the exponent form was used.
char* writeNumber(std::string_view bytes, Precision precision, char* out, bool& exponentForm) {
  const int places = precision == Precision::Single ? 7 : 16;
  const Decimal d = toDecimal(binaryParts(bytes), places);
  exponentForm = false;
  if (d.count == 0) {
    *out++ = '0';
    return out;
  }
  if (static_cast<unsigned char>(bytes[bytes.size() - 2]) & 0x80) *out++ = '-';
  // Written unscaled whenever that takes no more digits than the precision
  // holds: .0000001 but 1E-08 for a single.
  const bool fixed = d.exponent >= 0 ? d.exponent < places : d.count - d.exponent - 1 <= places;
  if (fixed) return fixedText(d, out);
  exponentForm = true;
  return exponentText(d, precision == Precision::Single ? 'E' : 'D', out);
}

}  // namespace

std::string binaryFloatText(std::string_view bytes, Precision precision) {
  char text[kFloatTextMax];
  bool exponentForm = false;
  return {text, writeNumber(bytes, precision, text, exponentForm)};
}

size_t writeFloatConstant(std::string_view bytes, Precision precision, char* out) {
  bool exponentForm = false;
  char* end = writeNumber(bytes, precision, out, exponentForm);
  if (precision == Precision::Double) {
    if (!exponentForm) *end++ = '#';
  } else if (!exponentForm && std::find(out, end, '.') == end) {
    *end++ = '!';
  }
  return static_cast<size_t>(end - out);
}

std::string binaryFloatBytes(std::string_view digits, int exponent, Precision precision) {
  const size_t size = precision == Precision::Single ? 4 : 8;
  const int bits = static_cast<int>(size - 1) * 8;
  std::string text(digits);
  if (text.empty()) text = "0";
  text += "e" + std::to_string(exponent);
  const long double value = std::strtold(text.c_str(), nullptr);
  std::string bytes(size, '\0');
  if (value == 0 || !std::isfinite(value)) return std::isfinite(value) ? bytes : std::string{};
  int e = 0;
  const long double fraction = std::frexp(value, &e);  // [0.5, 1) x 2^e
  auto mantissa = static_cast<uint64_t>(std::floor(std::ldexp(fraction, bits) + 0.5L));
  if (mantissa >> bits) {
    mantissa >>= 1;
    ++e;
  }
  const int stored = e + 128;
  if (stored > 255) return {};
  if (stored <= 0) return bytes;
  for (size_t i = 0; i + 1 < size; ++i) bytes[i] = static_cast<char>(mantissa >> (8 * i) & 0xFF);
  bytes[size - 2] = static_cast<char>(static_cast<unsigned char>(bytes[size - 2]) & 0x7F);
  bytes[size - 1] = static_cast<char>(stored);
  return bytes;
}

std::string floatConstantText(std::string_view bytes, Precision precision) {
  char text[kFloatTextMax];
  return {text, writeFloatConstant(bytes, precision, text)};
}

}  // namespace korva
