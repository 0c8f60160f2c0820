#pragma once
// The program's resources of its own types, by type and number: "TBL" 9200 is the tone table that every Kodak
// job is printed with.
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

namespace fp::res {

// The resource's bytes, empty when there is none of that type (compared without regard to case) and number.
std::vector<BYTE> LoadCustomResource(const std::string& type, int id);

} // namespace fp::res
