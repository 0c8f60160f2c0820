/*
 * Checks the photo record by itself, without an archive: the values a new record starts with, and
 * what copying carries over. Copy construction and assignment go through the same list of checks,
 * so a field added to the record needs a line there to be covered for both.
 */
#include "archive/FotoInfo.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(FotoInfoTest, ANewRecordHasTheLayoutPhotosDefaultsAndEmptyArchiveFields)
{
    TestApp app;
    const CFotoInfo info;
    EXPECT_EQ(info.m_strPath, "");
    // This differs from the crop of a freshly added table row, which reads back as -2147483647.
    EXPECT_EQ(info.m_nCropLeft, -32767);
    EXPECT_EQ(info.m_strFontName, "Times New Roman");
    EXPECT_EQ(info.m_nId, 0);
    EXPECT_FALSE(info.IsBlank());
    // The joined text is empty only if both fields are.
    EXPECT_EQ(info.m_strOperator + info.m_strEvent, "");
    EXPECT_EQ(info.m_date, COleDateTime());
    EXPECT_EQ(info.m_nRoll + info.m_nCounter + info.m_nPosition, 0);
    EXPECT_FALSE(info.m_bSelected);
}

TEST(FotoInfoTest, CopiesCarryEveryFieldButNeverTheLoadedImage)
{
    TestApp app;
    CFotoInfo info;
    info.m_strPath = "/srv/foto/images/MARIO/12/P1.JPG";
    info.m_nCropTop = 480;
    info.m_strText = "Auguri";
    info.m_nPrintLayout = 3;
    info.m_nId = kBlankFotoId;
    info.m_strOperator = "MARIO";
    info.m_strEvent = "SPOSI";
    info.m_date = COleDateTime(2004, 1, 9, 0, 0, 0);
    info.m_nRoll = 12;
    info.m_nCounter = 7;
    info.m_nPosition = 2;
    info.m_bSelected = TRUE;
    // The source needs a valid image and a set flag, or their absence in the copy would prove
    // nothing.
    ASSERT_TRUE(info.m_image.Create(8, 6));
    info.m_bLoaded = TRUE;

    auto expectCopied = [&](CFotoInfo& copy) {
        EXPECT_EQ(copy.m_strPath, info.m_strPath);
        EXPECT_EQ(copy.m_nCropTop, 480);
        EXPECT_EQ(copy.m_strText, "Auguri");
        EXPECT_EQ(copy.m_nPrintLayout, 3);
        EXPECT_TRUE(copy.IsBlank());
        EXPECT_EQ(copy.m_strOperator, "MARIO");
        EXPECT_EQ(copy.m_strEvent, "SPOSI");
        EXPECT_EQ(copy.m_date, info.m_date);
        EXPECT_EQ(copy.m_nRoll, 12);
        EXPECT_EQ(copy.m_nCounter, 7);
        EXPECT_EQ(copy.m_nPosition, 2);
        EXPECT_TRUE(copy.m_bSelected);
        EXPECT_FALSE(copy.m_image.IsValid());
        EXPECT_FALSE(copy.m_bLoaded);
    };
    CFotoInfo copy(info);
    expectCopied(copy);
    // Built empty first, so that the next line runs the assignment operator and not the copy
    // constructor.
    CFotoInfo assigned;
    assigned = info;
    expectCopied(assigned);
}

} // namespace
