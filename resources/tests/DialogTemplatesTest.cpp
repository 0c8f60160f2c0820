#include "resources/templates/DialogTemplate.h"

#include <gtest/gtest.h>

#include <set>

using namespace fp::res;

namespace {

const int Known[] = {102, 134, 140, 181, 191, 215, 1539};

TEST(DialogTemplatesTest, EveryTemplateIsFoundByItsNumberAndOthersAreNot)
{
    for (int id : Known) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->id, id);
    }
    EXPECT_EQ(FindDialogTemplate(0), nullptr);
    EXPECT_EQ(FindDialogTemplate(-1), nullptr);
}

TEST(DialogTemplatesTest, ControlsHaveOneIdEachAndLieInsideTheirWindow)
{
    for (int id : Known) {
        const DialogTemplate& t = *FindDialogTemplate(id);
        SCOPED_TRACE(id);
        EXPECT_GT(t.cx, 0);
        EXPECT_GT(t.cy, 0);
        std::set<int> seen;
        for (const ControlTemplate& c : t.controls) {
            SCOPED_TRACE(c.id);
            if (c.id != -1) {
                EXPECT_TRUE(seen.insert(c.id).second);
            }
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_GT(c.cx, 0);
            EXPECT_GT(c.cy, 0);
            EXPECT_LE(c.x + c.cx, t.cx);
            EXPECT_LE(c.y + c.cy, t.cy);
        }
    }
}

}  // namespace
