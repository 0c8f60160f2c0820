/*
 * Checks a set of row ranges: how added ranges merge, which ranges it covers and what remains
 * after subtracting another set. Ranges are half-open, so {0, 16} and {16, 32} touch without
 * sharing a row. The merge test reads a set back by subtracting an empty one, so it depends on
 * Less as well as on Add.
 */
#include "imaging/RowSpans.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Spans = std::vector<RowSpans::Span>;

RowSpans Of(const Spans& spans)
{
    RowSpans set;
    // Adds in the order listed, which lets a case put a later range first or bridge several
    // earlier ones, as {5, 45} does.
    for (const auto& [first, end] : spans)
        set.Add(first, end);
    return set;
}

// The set as its spans: what is left of it less nothing.
Spans SpansOf(const RowSpans& set)
{
    return set.Less(RowSpans());
}

TEST(RowSpans, SpansThatTouchOrOverlapAreMergedInAnyOrder)
{
    struct Case
    {
        Spans added, expected;
    };
    const Case cases[] = {
        {{{0, 16}, {16, 32}}, {{0, 32}}},
        {{{32, 48}, {0, 16}, {16, 32}}, {{0, 48}}},
        {{{40, 50}, {0, 10}, {20, 30}}, {{0, 10}, {20, 30}, {40, 50}}},
        {{{0, 10}, {20, 30}, {40, 50}, {5, 45}}, {{0, 50}}},
        {{{20, 30}, {25, 28}, {10, 20}, {30, 30}}, {{10, 30}}},
        {{{0, 100}, {0, 64}}, {{0, 100}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpansOf(Of(c.added)), c.expected);
}

// Row 48 lies outside {32, 48}, so 47 to 49 fails. The range 15 to 33 starts and ends in held rows
// but crosses the gap. An empty range such as 20 to 20 asks for no row and is covered even inside
// the gap.
TEST(RowSpans, CoversOnlyRowsWithinOneSpan)
{
    const RowSpans set = Of({{0, 16}, {32, 48}});
    EXPECT_TRUE(set.Covers(0, 16));
    EXPECT_TRUE(set.Covers(33, 40));
    EXPECT_TRUE(set.Covers(20, 20));
    EXPECT_FALSE(set.Covers(0, 17));
    EXPECT_FALSE(set.Covers(15, 33));
    EXPECT_FALSE(set.Covers(16, 32));
    EXPECT_FALSE(set.Covers(47, 49));
    EXPECT_FALSE(RowSpans().Covers(0, 1));
}

// One subtracted span can trim two others: {5, 25} takes the end of {0, 10} and the start of {20,
// 30}.
TEST(RowSpans, LessLeavesTheRowsTheOtherDoesNotHold)
{
    struct Case
    {
        Spans set, other, expected;
    };
    const Case cases[] = {
        {{{0, 100}}, {{10, 20}, {30, 40}}, {{0, 10}, {20, 30}, {40, 100}}},
        {{{0, 10}, {20, 30}}, {{5, 25}}, {{0, 5}, {25, 30}}},
        {{{0, 10}, {20, 30}}, {{0, 30}}, {}},
        {{{10, 20}}, {{0, 5}, {25, 30}}, {{10, 20}}},
        {{{0, 64}, {128, 192}}, {{0, 64}}, {{128, 192}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Of(c.set).Less(Of(c.other)), c.expected);
}

} // namespace
