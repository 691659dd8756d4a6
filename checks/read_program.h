#pragma once
// The model of a program as the checks and the renumbering need it. BASIC
// reads its reserved words in any case ("goto 100" jumps as "GOTO 100"
// does), while the engine knows them in capitals only, so the model is
// built from the lines in capitals. Capitals take the room of the letters
// they replace, so every place stays; the model keeps the lines as read.
#include <string>

#include "analyser/model/program_model.h"
#include "common/devices/disk.h"

namespace korva {

// Throws BasicError as buildProgramModel does.
EngineModel readProgramModel(TextReader& source, const std::string& programName);

}  // namespace korva
