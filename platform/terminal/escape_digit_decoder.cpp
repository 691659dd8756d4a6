/*
 * A held Esc is settled either by the next key in feed or by the clock in expire, and msUntilDue
 * tells how long expire will still refuse.
 */
#include "platform/terminal/escape_digit_decoder.h"

namespace korva {

namespace {
Key functionKeyOfDigit(Key k) {
  if (k == '0') return functionKey(10);
  if (k >= '1' && k <= '9') return functionKey(k - '0');
  return kNoKey;
}
}  // namespace

DecodedKeys EscapeDigitDecoder::feed(Key k, long nowMs) {
  DecodedKeys out;
  if (!holding_) {
    if (k == kEscape) {
      holding_ = true;
      heldSince_ = nowMs;
    } else {
      out.add(k);
    }
    return out;
  }
  // The held time is not checked here, so a late digit still pairs unless expire ran first.
  Key f = functionKeyOfDigit(k);
  if (f != kNoKey) {
    holding_ = false;
    out.add(f);
  } else if (k == kEscape) {
    // Esc Esc: the first was no prefix; the second may be one.
    out.add(kEscape);
    // Restarts the clock, giving the second Esc its own full kHoldMs.
    heldSince_ = nowMs;
  } else {
    holding_ = false;
    // Esc goes first to keep typing order; the two keys fill DecodedKeys.
    out.add(kEscape);
    out.add(k);
  }
  return out;
}

Key EscapeDigitDecoder::expire(long nowMs) {
  if (!holding_ || nowMs - heldSince_ < kHoldMs) return kNoKey;
  holding_ = false;
  return kEscape;
}

long EscapeDigitDecoder::msUntilDue(long nowMs) const {
  if (!holding_) return -1;
  // Held since 1000, at 2400 this leaves 100; at 2500 it is 0 and expire delivers.
  long left = kHoldMs - (nowMs - heldSince_);
  return left > 0 ? left : 0;
}

}  // namespace korva
