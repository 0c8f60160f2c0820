/*
 * Checks that Windows-style paths become local ones: the drive letter is replaced by a folder from
 * the settings, and backslashes turn into slashes.
 */
#include "platform/share/DrivePaths.h"

#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DrivePathsTest, DriveLettersMapThroughTheDrivesSection)
{
    TestApp app;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ASSERT_FALSE(home.empty());
    // With no setting for it, C falls back to the home folder.
    EXPECT_EQ(fp::MapDrivePath("c:\\MediaSize.dat"), home + "/MediaSize.dat");

    app.App().WriteProfileString("Drives", "C", "/srv/station");
    // Section and letter ignore case, and a folder's trailing slash is not doubled.
    app.App().WriteProfileString("drives", "E", "/media/card/");
    EXPECT_EQ(fp::MapDrivePath("C:\\documenti\\immagini\\"), "/srv/station/documenti/immagini/");
    EXPECT_EQ(fp::MapDrivePath("e:\\DCIM"), "/media/card/DCIM");
    // A letter without a folder names no place.
    EXPECT_EQ(fp::MapDrivePath("d:\\film.ini"), "");
    EXPECT_EQ(fp::MapDrivePath("Frame\\bordo.jpg"), "Frame/bordo.jpg");
}

} // namespace
