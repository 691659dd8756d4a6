#pragma once
// Esc followed by 1 to 9 or 0 means F1 to F10, for terminals that keep F1
// or F10 for themselves. The decoder holds an Esc until the next key shows
// what it was; an Esc that nothing follows within kHoldMs is delivered
// alone.
#include <array>
#include <cstddef>

#include "platform/terminal/keys.h"

namespace korva {

// The keys one input completes: none, one, or two (a held Esc and the key
// that showed it was no prefix).
struct DecodedKeys {
  std::array<Key, 2> keys{kNoKey, kNoKey};
  int count = 0;
  void add(Key k) { keys[static_cast<std::size_t>(count++)] = k; }
};

class EscapeDigitDecoder {
 public:
  static constexpr long kHoldMs = 1500;

  // k is a translated key; nowMs any monotonic milliseconds.
  DecodedKeys feed(Key k, long nowMs);
  // The held Esc once its time is up, else kNoKey.
  Key expire(long nowMs);
  // Milliseconds until a held Esc is due, or -1 when none is held.
  long msUntilDue(long nowMs) const;
  bool holding() const { return holding_; }
  void reset() { holding_ = false; }

 private:
  bool holding_ = false;
  long heldSince_ = 0;
};

}  // namespace korva
