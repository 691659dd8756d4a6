#pragma once
// Whether two paths name one file: the same device and inode when both
// exist, else the same path once resolved ("./A.REF" and "A.REF").
#include <string>

namespace korva {

bool sameFile(const std::string& a, const std::string& b);

}  // namespace korva
