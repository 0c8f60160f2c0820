// The print put together band by band while its photo is read gives the bytes of the print made one step
// after another (one thread: every layer ready before the assembly starts).
#include "imaging/PrintAssembly.h"
#include "imaging/JpegFile.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/RowsRead.h"
#include "imaging/tests/TestPictures.h"
#include "platform/ipl/Ipl.h"
#include "platform/ipl/WorkerPool.h"
#include "platform/testing/TempFolder.h"
#include "resources/starter/ResourceTree.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

void Paint(CImage& image, unsigned salt)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* row = image.GetRow(y);
        for (int x = 0; x < image.GetWidth() * image.GetChannels(); ++x)
            row[x] = BYTE((x * 7 + y * 13 + salt) ^ ((x + salt) >> 4));
        if (image.HasAlpha())
            for (int x = 0; x < image.GetWidth(); ++x)
                row[4 * x + 3] = BYTE(x < 40 ? 100 : 255);
    }
}

std::vector<BYTE> Bytes(const CImage& image)
{
    const BYTE* bits = image.GetBits();
    return std::vector<BYTE>(bits, bits + std::size_t(image.GetRowBytes()) * image.GetHeight());
}

class PrintAssemblyTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(resource_tree::Write(m_folder.Path())); }
    void TearDown() override { iplSetNumThreads(0); }

    std::string Resource(const char* name) const { return m_folder.Path() + name; }

    TestApp m_test;
    TempFolder m_folder;
};

TEST_F(PrintAssemblyTest, ARenderOnEveryThreadMatchesTheOneMadeInTurn)
{
    // A print large enough for its layers to be made side by side, from a photo a little larger than it.
    CImage plain, withAlpha;
    plain.Create(1000, 750);
    withAlpha.Create(1000, 750, TRUE);
    Paint(plain, 3);
    Paint(withAlpha, 5);
    ASSERT_TRUE(SaveJpeg(plain, m_folder.Path() + "photo.jpg", 90));
    ASSERT_TRUE(SaveJpeg(withAlpha, m_folder.Path() + "alpha.jpg", 90));
    struct Case
    {
        const char* photo;
        int rotation, zoom, red, contrast;
    };
    // Upright, a quarter turn, half a quarter and a half turn; colour work or none; a photo with alpha.
    const Case cases[] = {{"photo.jpg", 0, 0, 10, 20},     {"photo.jpg", 157, -20, 0, 30},
                          {"photo.jpg", 78, 10, -15, 0},   {"photo.jpg", 314, -5, 0, 0},
                          {"alpha.jpg", 157, -20, 10, 20}, {"alpha.jpg", 20, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.photo << ", rotation " << c.rotation);
        CLayoutPhoto layout;
        layout.m_strPath = m_folder.Path() + c.photo;
        layout.m_fAspectRatio = 0.75f;
        layout.m_nRotation = c.rotation;
        layout.m_nZoom = c.zoom;
        layout.m_nRed = c.red;
        layout.m_nContrast = c.contrast;
        layout.m_nCropLeft = -600;
        layout.m_nCropRight = 550;
        layout.m_strBgImageName = Resource(resource_tree::kBackgroundShaded);
        layout.m_strFgImageName = Resource(resource_tree::kFrameGold);
        layout.m_strIconImageName = Resource(resource_tree::kIconSun);
        layout.m_nIconZoom = -60;
        // A caption of two lines, turned with the photo.
        layout.m_strText = "Tanti auguri!\r\nFoto del %d/%m/%Y";
        layout.m_nTextZoom = -70;
        layout.m_nTextRotation = c.rotation / 2;
        layout.m_nTextAlign = c.rotation % 3;
        CImage inTurn, sideBySide;
        iplSetNumThreads(1);
        layout.Render(1200, inTurn, 0);
        iplSetNumThreads(0);
        layout.Render(1200, sideBySide, 0);
        ASSERT_EQ(inTurn.GetWidth(), 900);
        EXPECT_TRUE(Bytes(inTurn) == Bytes(sideBySide));
    }
}

// The assembly of a 400 x 300 print from a photo that the test itself makes and reports, row band by row
// band, pausing so that bands are placed before it is done.
class ReportedPhoto
{
public:
    explicit ReportedPhoto(CImage& photo) : m_photo(photo) {}

    void Make(unsigned salt)
    {
        m_photo.Create(360, 300);
        Paint(m_photo, salt);
        for (int rows = 64; rows < 300 + 64; rows += 64) {
            ReportRowsRead(m_photo, std::min(rows, 300), 300);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

private:
    CImage& m_photo;
};

// The same photo reported as a reader of bands side by side does: spans of rows out of order, each holding
// its final pixels only from its report on (before, rows of another picture).
void MakeInSpans(CImage& photo)
{
    CImage final;
    final.Create(360, 300);
    Paint(final, 1);
    photo.Create(360, 300);
    Paint(photo, 77);
    const int spans[][2] = {{192, 208}, {96, 112},  {0, 48},    {208, 256}, {112, 160},
                            {48, 64},   {256, 300}, {160, 192}, {64, 96}};
    for (const auto& [first, end] : spans) {
        for (int row = first; row < end; ++row)
            std::memcpy(photo.GetRow(299 - row), final.GetRow(299 - row), std::size_t(photo.GetRowBytes()));
        ReportRowSpanRead(photo, first, end, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<BYTE> Assemble(int threads, const std::function<bool(CImage&)>& read, int rotation = 20)
{
    CLayoutPhoto layout;
    layout.m_nRotation = rotation;
    layout.m_nRed = 10;
    CImage print, photo, work, frame;
    print.Create(400, 300);
    frame.Create(400, 300, TRUE);
    Paint(frame, 11);
    iplPreMultiplyAlpha(frame.GetIplImage(), -1);
    const auto background = [&] { print.Fill(90); };
    PrintAssembly assembly(layout, print, photo, work, frame, 1.0f, background);
    const std::function<void()> tasks[] = {
        [&] {
            background();
            assembly.BackgroundDone();
        },
        [&] { assembly.FrameDone(true); },
        [&] { assembly.ReadPhoto([&] { return read(photo); }); },
        [&] { assembly.Run(); },
    };
    iplSetNumThreads(threads);
    RunSideBySide(tasks, 4);
    iplSetNumThreads(0);
    return Bytes(print);
}

TEST_F(PrintAssemblyTest, APhotoThatFailsAfterBandsWerePlacedLeavesThePrintWithoutIt)
{
    const std::vector<BYTE> withoutPhoto = Assemble(1, [](CImage&) { return false; });
    const std::vector<BYTE> failed = Assemble(4, [](CImage& photo) {
        ReportedPhoto(photo).Make(1);
        return false;
    });
    EXPECT_TRUE(failed == withoutPhoto);
}

TEST_F(PrintAssemblyTest, APhotoReadInSpansOutOfOrderIsPlacedFromEachSpanOnceItIsRead)
{
    const auto whole = [](CImage& photo) {
        photo.Create(360, 300);
        Paint(photo, 1);
        return true;
    };
    // Upright, the print in strips of rows; a quarter turned, in strips of columns.
    for (int rotation : {20, 157}) {
        SCOPED_TRACE(rotation);
        EXPECT_TRUE(Assemble(
                        4,
                        [](CImage& photo) {
                            MakeInSpans(photo);
                            return true;
                        },
                        rotation) == Assemble(1, whole, rotation));
    }
}

TEST_F(PrintAssemblyTest, APhotoMadeAnewPartWayIsPlacedFromItsLastPixels)
{
    const std::vector<BYTE> last = Assemble(1, [](CImage& photo) {
        photo.Create(360, 300);
        Paint(photo, 2);
        return true;
    });
    const std::vector<BYTE> remade = Assemble(4, [](CImage& photo) {
        ReportedPhoto(photo).Make(1);
        ReportedPhoto(photo).Make(2);
        return true;
    });
    EXPECT_TRUE(remade == last);
}

} // namespace
