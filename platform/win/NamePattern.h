#pragma once
#include <string>

namespace fp {

// A file name against a pattern of '*' (any run of characters) and '?' (any one), without regard to case;
// "*.*" also takes names without a dot, as the station's patterns always did.
bool MatchesNamePattern(const std::string& name, const std::string& pattern);

} // namespace fp
