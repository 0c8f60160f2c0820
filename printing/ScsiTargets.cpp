/*
 * Turns the targets setting into one flag per printer address. ParseScsiTargets cuts the text into
 * bracketed groups, and EnableGroup sets the flags of each, with AddressNumber checking every
 * number. Groups only set flags and never clear them, so their order and repeats make no
 * difference.
 */
#include "printing/ScsiTargets.h"

#include "platform/win/Strings.h"
#include "station/App.h"

#include <algorithm>
#include <optional>

namespace {

// An adapter or target number: decimal digits, blanks around them allowed, 0 to 7. Anything else, read as a
// number, would enable an address nobody asked for.
std::optional<int> AddressNumber(const std::string& text)
{
    const std::string digits = fp::Trim(text, fp::kSpaceTab);
    // Three digits at most keep std::stoi within range: "007" reads as 7, while "1 2" is refused
    // for its inner blank.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(digits);
    if (n >= kScsiTargets) return std::nullopt;
    return n;
}

void EnableGroup(const std::string& group, ScsiTargetFlags& flags)
{
    const auto comma = group.find(',');
    const std::optional<int> adapter = AddressNumber(group.substr(0, comma));
    if (!adapter) return;
    if (comma == std::string::npos) {
        for (int target = 0; target < kScsiTargets; ++target)
            flags[*adapter * kScsiTargets + target] = TRUE;
        return;
    }
    const std::string targets = group.substr(comma + 1);
    std::size_t at = 0;
    while (at < targets.size()) {
        // For "1,2 5" this sets flags 10 and 13 (1 x 8 + 2 and 1 x 8 + 5). A double blank gives an
        // empty piece, which AddressNumber refuses; without a further blank the piece runs to the
        // end of the text.
        const std::size_t end = std::min(targets.find(' ', at), targets.size());
        if (const std::optional<int> target = AddressNumber(targets.substr(at, end - at)))
            flags[*adapter * kScsiTargets + *target] = TRUE;
        at = end + 1;
    }
}

} // namespace

void ParseScsiTargets(const std::string& text, ScsiTargetFlags& flags)
{
    flags.fill(text.empty() ? TRUE : FALSE);
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find('[', at);
        if (open == std::string::npos) return;
        const std::size_t close = text.find(']', open);
        if (close == std::string::npos) return;
        // Of "[1[2]" the group is "[2]".
        const std::size_t start = text.rfind('[', close);
        EnableGroup(text.substr(start + 1, close - start - 1), flags);
        at = close + 1;
    }
}

void ReadScsiTargets(ScsiTargetFlags& flags)
{
    ParseScsiTargets(GetApp()->GetSettingString(kScsiSetting, "Targets", "[0][1][2][3][4][7]"), flags);
}
