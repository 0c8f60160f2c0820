/*
 * Checks how the text of the SCSI targets setting becomes a flat array of flags, one per adapter
 * and target, and how the setting is read from the profile. The parser tests start from an array
 * full of TRUE, parse one text and compare the set of enabled indexes with the expected one. Whole
 * adapters are written out by a helper, single addresses as plain indexes. The last test goes
 * through the application profile, where a missing setting is replaced by its default and stored.
 */
#include "printing/ScsiTargets.h"

#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<int> Enabled(const ScsiTargetFlags& flags)
{
    std::set<int> enabled;
    for (int i = 0; i < static_cast<int>(flags.size()); ++i)
        if (flags[i]) enabled.insert(i);
    return enabled;
}

// Expands whole adapters into flag indexes, eight targets apiece: adapter 1 gives 8 to 15.
std::set<int> Adapters(std::initializer_list<int> adapters)
{
    std::set<int> enabled;
    for (int adapter : adapters)
        for (int target = 0; target < kScsiTargets; ++target)
            enabled.insert(adapter * kScsiTargets + target);
    return enabled;
}

struct TargetsCase
{
    const char* text;
    std::set<int> enabled;
};

void PrintTo(const TargetsCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ScsiTargetsParseTest : public ::testing::TestWithParam<TargetsCase>
{
};

TEST_P(ScsiTargetsParseTest, EnablesExactlyTheAddressesTheTextNames)
{
    ScsiTargetFlags flags;
    // Starting with everything enabled shows that the parser clears the flags it does not set.
    flags.fill(TRUE);
    ParseScsiTargets(GetParam().text, flags);
    EXPECT_EQ(Enabled(flags), GetParam().enabled);
}

// An index is adapter * 8 + target, so "[1,2 5]" gives 10 and 13. A bad target is skipped alone:
// "[2,-3 4 8]" keeps 4 and gives 20. A bad adapter drops its group, and 4294967296 must not wrap
// round to adapter 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, ScsiTargetsParseTest,
    ::testing::Values(TargetsCase{"", Adapters({0, 1, 2, 3, 4, 5, 6, 7})},
                      TargetsCase{"[0][1][2][3][4][7]", Adapters({0, 1, 2, 3, 4, 7})},
                      TargetsCase{"[1,2 5]", {10, 13}}, TargetsCase{"[1,2 5] ", {10, 13}},
                      TargetsCase{"[1,  2   5 ]", {10, 13}}, TargetsCase{"[3,0 6][9]", {24, 30}},
                      TargetsCase{"[8,1]", {}}, TargetsCase{"[-1][2,-3 4 8]", {20}},
                      // Reading stops where no complete group follows; what was read stays.
                      TargetsCase{"[0][1", Adapters({0})}, TargetsCase{"[0]x", Adapters({0})},
                      TargetsCase{"x]y[1]", Adapters({1})}, TargetsCase{"[1[2]", Adapters({2})},
                      // Malformed numbers enable nothing (adapter 0 least of all).
                      TargetsCase{"[x]", {}}, TargetsCase{"[]", {}}, TargetsCase{"[,3]", {}},
                      TargetsCase{"[1,]", {}}, TargetsCase{"[1,x 3 2y]", {11}}, TargetsCase{"[1,2,5]", {}},
                      TargetsCase{"[99999999999999999999][4294967296,1]", {}},
                      TargetsCase{"[ 2 ]", Adapters({2})}));

TEST(ScsiTargetsTest, ReadsTheSettingAndWritesItsDefaultBack)
{
    TestApp app;
    ScsiTargetFlags flags;
    ReadScsiTargets(flags);
    EXPECT_EQ(Enabled(flags), Adapters({0, 1, 2, 3, 4, 7}));
    EXPECT_EQ(app.App().GetProfileString("SCSI", "Targets", "none"), "[0][1][2][3][4][7]");

    // Section and key are found whatever their case, so this replaces the default stored above; 6
    // * 8 + 1 = 49.
    app.App().WriteProfileString("scsi", "targets", "[6,1]");
    ReadScsiTargets(flags);
    EXPECT_EQ(Enabled(flags), std::set<int>{49});
}

} // namespace
