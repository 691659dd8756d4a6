#include "analyser/menu/analyser_app.h"

namespace korva {
int runAnalyser(int, char**) { return 1; }
}  // namespace korva
