#include "station/FontNameArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

std::vector<std::string> Names(const CFontNameArray& fonts)
{
    std::vector<std::string> names;
    for (int i = 0; i < fonts.GetSize(); ++i)
        names.push_back(fonts[i]);
    return names;
}

// Marks every name as TrueType, so that the filter drops none and a test sees the ordering alone.
std::vector<FontFamily> TrueType(std::initializer_list<const char*> names)
{
    std::vector<FontFamily> families;
    for (const char* name : names)
        families.push_back({name, true});
    return families;
}

TEST(FontNameArrayTest, TimesNewRomanAndArialComeFirstAsTheScanMeetsThem)
{
    struct Case
    {
        std::vector<FontFamily> families;
        std::vector<std::string> expected;
    };
    // Times New Roman goes to the front when met, but Arial does so only while Times New Roman has
    // not been met. X, Arial, Times New Roman, Y builds up as X; Arial, X; Times New Roman, Arial,
    // X; then Y at the end. In the third row Arial comes later and stays last. Names match by
    // exact case, so "times new roman" gets no special place.
    const Case cases[] = {
        {TrueType({"Arial", "X", "Times New Roman"}), {"Times New Roman", "Arial", "X"}},
        {TrueType({"X", "Arial", "Times New Roman", "Y"}), {"Times New Roman", "Arial", "X", "Y"}},
        {TrueType({"Times New Roman", "Y", "Arial"}), {"Times New Roman", "Y", "Arial"}},
        {TrueType({"X", "Y", "Arial"}), {"Arial", "X", "Y"}},
        {TrueType({"X", "Y"}), {"X", "Y"}},
        {TrueType({"times new roman", "Arial"}), {"Arial", "times new roman"}},
    };
    for (const Case& c : cases) {
        CFontNameArray fonts;
        fonts.Fill(c.families);
        EXPECT_EQ(Names(fonts), c.expected);
    }
}

TEST(FontNameArrayTest, OnlyTrueTypeFamiliesAreListed)
{
    CFontNameArray fonts;
    fonts.Fill({{"Bitstream Charter", false}, {"Liberation Sans", true}, {"Nimbus Roman", false}});
    EXPECT_EQ(Names(fonts), std::vector<std::string>{"Liberation Sans"});
}

TEST(FontNameArrayTest, WithoutTrueTypeFamiliesTheListStillHoldsOne)
{
    CFontNameArray fonts;
    fonts.Fill({{"Nimbus Roman", false}, {"URW Gothic", false}});
    // With no TrueType family to list, the first of the others is taken.
    EXPECT_EQ(Names(fonts), std::vector<std::string>{"Nimbus Roman"});
    // Filling again replaces the earlier content, and with no families at all a fixed name is
    // used, so the list is not left empty.
    fonts.Fill({});
    EXPECT_EQ(Names(fonts), std::vector<std::string>{"Times New Roman"});
}

TEST(FontNameArrayTest, FindIsExactAndGivesTheFirstFamilyWhenNoneMatches)
{
    CFontNameArray fonts;
    // Before any Fill the answer is still 0, so an index from Find does not prove that the entry
    // exists.
    EXPECT_EQ(fonts.Find("Arial"), 0);
    fonts.Fill(TrueType({"A", "Times New Roman", "B", "B"}));
    EXPECT_EQ(fonts.Find("Times New Roman"), 0);
    // The list is now Times New Roman, A, B, B. Duplicates are kept by this form of Fill, and the
    // first of them is found.
    EXPECT_EQ(fonts.Find("B"), 2);
    // This 0 is the fallback, not a match: the case differs. A caller cannot tell the two apart
    // from the index alone.
    EXPECT_EQ(fonts.Find("times new roman"), 0);
    EXPECT_EQ(fonts.Find("Not Installed"), 0);
    EXPECT_EQ(fonts.Find(""), 0);
}

TEST(FontNameArrayTest, SystemListNamesTheLiberationFamiliesAsTheFamiliesTheyStandInForSortedOnce)
{
    CFontNameArray fonts;
    fonts.Fill();
    const std::vector<std::string> names = Names(fonts);
    for (const char* family : {"Arial", "Times New Roman", "Courier New"})
        EXPECT_NE(std::find(names.begin(), names.end(), family), names.end()) << family;
    for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
        EXPECT_EQ(std::find(names.begin(), names.end(), family), names.end()) << family;
    EXPECT_EQ(fonts.Find("Times New Roman"), 0);
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    std::vector<std::string> rest = names;
    // These two may be moved to the front, out of alphabetical order, so they are taken out before
    // the sort check.
    std::erase_if(rest, [](const std::string& name) { return name == "Times New Roman" || name == "Arial"; });
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
}

} // namespace
