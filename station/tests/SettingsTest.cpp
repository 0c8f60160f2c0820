/*
 * Checks how the application reads, converts and stores its settings. The tests write raw values
 * with the profile calls and read them back through the typed getters or LoadSettings(). What was
 * really stored is then read through a separate ProfileStore on the same settings file. The rule
 * behind most of them is that a missing key is written with its reader's default, while a stored
 * value is returned and left as it is.
 */
#include "platform/ui/DialogColors.h"
#include "platform/win/Files.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    std::optional<std::string> Stored(const std::string& section, const std::string& key)
    {
        // A new store is opened for each look, so the answer comes from the settings file and not
        // from the application's memory. A missing key gives an empty optional.
        return ProfileStore(m_test.SettingsPath()).Read(section, key);
    }

    TestApp m_test;
    // Bound to m_test, so it must be declared after it.
    CPhotoStationApp& app = m_test.App();
};

// The second read spells the section with a small "s" and passes 1 as its default. It still gets
// 0, so section names match in any case.
TEST_F(SettingsTest, FirstReaderWritesItsDefaultAndLaterReadersKeepIt)
{
    EXPECT_EQ(app.GetSettingInt("Program Setting", "PowerOff after Shutdown", 0), 0);
    EXPECT_EQ(Stored("Program Setting", "PowerOff after Shutdown").value(), "0");
    // A reader with another default gets the stored value and writes nothing.
    EXPECT_EQ(app.GetSettingInt("Program setting", "PowerOff after Shutdown", 1), 0);
    EXPECT_EQ(Stored("Program Setting", "PowerOff after Shutdown").value(), "0");
}

TEST_F(SettingsTest, DifferingValueIsReturnedAndNotWritten)
{
    app.WriteProfileInt("Program Setting", "Spooler ID", 4);
    app.WriteProfileString("Program Setting", "Days to delete", "DEFAULT");
    EXPECT_EQ(app.GetSettingInt("Program Setting", "Spooler ID", -1), 4);
    EXPECT_EQ(app.GetSettingString("Program Setting", "Days to delete", "default"), "DEFAULT");
    EXPECT_EQ(Stored("Program Setting", "Days to delete").value(), "DEFAULT");
}

TEST_F(SettingsTest, NumbersReadAsTheRegistryDid)
{
    // The whole text must be a number, blanks around it aside: "5 apples" and "0x" give the
    // default 99. Leading zeros do not mean octal, and 4294967295 wraps to -1 in 32 bits.
    struct Case
    {
        const char* stored;
        int expected;
    } cases[] = {{"12", 12}, {"-7", -7},       {"0x10", 16},    {"4294967295", -1}, {"abc", 99},
                 {"", 99},   {"5 apples", 99}, {"01024", 1024}, {"08000", 8000},    {"-5", -5},
                 {" 7 ", 7}, {"-0x10", -16},   {"0x", 99},      {"0X1f", 31}};
    for (const Case& c : cases) {
        app.WriteProfileString("S", "k", c.stored);
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("S", "k", 99)), c.expected) << c.stored;
    }
    // A number with leading zeros is a value, so the default never overwrites it.
    app.WriteProfileString("Program Setting", "Spooler ID", "08000");
    EXPECT_EQ(app.GetSettingInt("Program Setting", "Spooler ID", -1), 8000);
    EXPECT_EQ(Stored("Program Setting", "Spooler ID").value(), "08000");
}

TEST_F(SettingsTest, EmptyPathsBecomeTheExecutablesFolderAndBothAreWritten)
{
    // This path has a value and must survive loading. The application path has none, so it takes
    // the executable's folder.
    app.WriteProfileString("Program Setting", "Database Path", "/data/");
    app.LoadSettings();
    const std::string exe = fp::ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(app.m_strApplicationPath, exe);
    EXPECT_EQ(app.m_strDatabasePath, "/data/");
    EXPECT_EQ(Stored("Program Setting", "Application Path").value(), exe);
    EXPECT_EQ(Stored("Program Setting", "Database Path").value(), "/data/");
}

TEST_F(SettingsTest, LoadSettingsFillsMembersWithDefaults)
{
    // The result is the "Num. Foto" setting, 9 when nothing is stored.
    EXPECT_EQ(app.LoadSettings(), 9);
    EXPECT_EQ(app.m_nThumbSize, 256);
    EXPECT_EQ(app.m_nSpoolerId, -1);
    EXPECT_EQ(app.m_strDaysToDelete, "15");
    EXPECT_FALSE(app.m_bDeleteImages);
    EXPECT_FALSE(app.m_bUseRemoteServer);
    for (const char* key : {"Delete images from database", "Days to delete", "Use Remote Server",
                            "Server Name", "Spooler ID", "Num. Foto"})
        EXPECT_TRUE(Stored("Program Setting", key).has_value()) << key;
}

TEST_F(SettingsTest, ThumbSizeFollowsNumFoto)
{
    // The size changes between 4 and 5 photos: up to the 4 tried here it is 512, from 5 on 256.
    for (auto [numFoto, size] : {std::pair{4, 512}, {5, 256}, {9, 256}}) {
        app.WriteProfileInt("Program Setting", "Num. Foto", numFoto);
        EXPECT_EQ(app.LoadSettings(), numFoto);
        EXPECT_EQ(app.m_nThumbSize, size) << numFoto;
    }
}

TEST_F(SettingsTest, DefaultAspectRatioInThousandthsWithNonPositiveValuesFallingBack)
{
    for (auto [stored, ratio] :
         {std::pair{1000, 1.0f}, {1370, 1.37f}, {667, 0.667f}, {0, 1.37f}, {-5, 1.37f}}) {
        // The setting is a whole number of thousandths, so 667 reads as 0.667. Zero, negative
        // values and text that is no number give 1.37.
        app.WriteProfileInt("Program Setting", "Default Aspect Ratio", stored);
        EXPECT_FLOAT_EQ(app.GetDefaultAspectRatio(), ratio) << stored;
    }
    app.WriteProfileString("Program Setting", "Default Aspect Ratio", "wide");
    EXPECT_FLOAT_EQ(app.GetDefaultAspectRatio(), 1.37f);
}

TEST_F(SettingsTest, GetAppIsTheOneApplicationObject)
{
    EXPECT_EQ(GetApp(), &app);
    EXPECT_EQ(GetMainSheet(), nullptr);
    app.SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(114, 200, 146));
    EXPECT_EQ(fp::ui::DialogText(), RGB(5, 0, 197));
}

} // namespace
