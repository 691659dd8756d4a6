#pragma once
// The two versions both programs name: the analysis (the version of the
// utility the banner shows, whose files and reports this one makes byte
// for byte) and the tool (this project's release, set by the build).
#include <string>

namespace korva {

constexpr const char* kAnalysisVersion = "1.05";
constexpr const char* kToolVersion = KORVA_VERSION;
constexpr const char* kLicence = "MIT";

// What --version prints: "korvatex 1.0.0 (analysis version 1.05)" and the
// licence, one line each.
inline std::string versionText(const std::string& program) {
  return program + " " + kToolVersion + " (analysis version " + kAnalysisVersion +
         ")\nLicence: " + kLicence + "\n";
}

}  // namespace korva
