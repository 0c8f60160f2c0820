#include "station/FontNameArray.h"

#include "platform/gdi/Font.h"

#include <algorithm>

namespace {

const std::string kTimes = "Times New Roman";
const std::string kArial = "Arial";

// An "Arial" met before "Times New Roman" goes to the front; the first "Times New Roman" goes in front of it
// and ends the scan.
void MoveFavouritesToFront(std::vector<std::string>& names)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == kArial) {
            std::rotate(names.begin(), names.begin() + i, names.begin() + i + 1);
        } else if (names[i] == kTimes) {
            std::rotate(names.begin(), names.begin() + i, names.begin() + i + 1);
            return;
        }
    }
}

} // namespace

void CFontNameArray::Fill()
{
    // The free twins stand under the names captions were made with, so that a stored "Times New Roman" is
    // found and kept; captions drawn with these names come out in the twin.
    std::vector<FontFamily> families = EnumScalableFontFamilies();
    for (FontFamily& family : families)
        family.name = CaptionFamilyName(family.name);
    std::sort(families.begin(), families.end(),
              [](const FontFamily& a, const FontFamily& b) { return a.name < b.name; });
    families.erase(std::unique(families.begin(), families.end(),
                               [](const FontFamily& a, const FontFamily& b) { return a.name == b.name; }),
                   families.end());
    Fill(families);
}

void CFontNameArray::Fill(const std::vector<FontFamily>& families)
{
    m_names.clear();
    for (const FontFamily& family : families) {
        if (family.trueType) m_names.push_back(family.name);
    }
    if (m_names.empty()) m_names.push_back(families.empty() ? kTimes : families.front().name);
    MoveFavouritesToFront(m_names);
}

int CFontNameArray::Find(const std::string& name) const
{
    auto it = std::find(m_names.begin(), m_names.end(), name);
    return it == m_names.end() ? 0 : static_cast<int>(it - m_names.begin());
}
