#pragma once
// Keys as the key poll returns them: an ordinary key is its character code
// (0 to 255); an extended key is NUL plus a scan code, held here as
// 256 + scan code. F1 to F10 have the scan codes 59 to 68.
namespace korva {

using Key = int;
constexpr Key kNoKey = -1;
constexpr Key kEnter = 13;
constexpr Key kEscape = 27;
constexpr Key kBackspace = 8;
constexpr Key kSpace = 32;
constexpr Key kExtended = 256;
constexpr Key functionKey(int n) {
  return kExtended + 58 + n;
}
constexpr Key kF10 = functionKey(10);
constexpr bool isFunctionKey(Key k) {
  return k >= functionKey(1) && k <= functionKey(10);
}
constexpr int functionKeyNumber(Key k) {
  return k - kExtended - 58;
}

}  // namespace korva
