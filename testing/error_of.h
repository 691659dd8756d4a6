#pragma once
// For tests: the BASIC error number a call throws, or 0 when it succeeds.
#include <functional>

#include "platform/devices/basic_error.h"

namespace korva {

inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const BasicError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace korva
