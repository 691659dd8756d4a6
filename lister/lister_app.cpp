/*
 * Ignores its arguments, reports on stderr and returns status 1.
 */
#include "lister/lister_app.h"

#include <cstdio>

namespace korva {
int runLister(int, char**) {
  std::fprintf(stderr, "korvatx1: not built yet\n");
  return 1;
}
}  // namespace korva
