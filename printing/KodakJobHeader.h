#pragma once
// The text job header of the Kodak 8650, written in two steps: the setup fills the paper, lamination and
// tone curves and leaves placeholders ("%d", "%s", "%%" for a percent sign) for what only the picture
// decides; the print fills those.
#include <optional>
#include <string>
#include <vector>

class CToneTable;

// The setup's header; a tone table that is null or not loaded sends no curves. Arguments outside the keyword
// tables leave their word empty.
std::string KodakHeaderTemplate(int paperSize, int paperType, int paperColor, int laminate,
                                const CToneTable* toneTable);

// The print's values put in place of the placeholders in order (copies, format, width, height, rotate,
// mirror, scale x, scale y, centre); none when the header holds another number of placeholders.
std::optional<std::string> FillKodakHeader(const std::string& jobHeader,
                                           const std::vector<std::string>& values);
