#pragma once
// A main sheet set up as at start-up, with its composition engine at a default aspect ratio of 1.5 (a canvas
// of 1024 x 683), and small photo files made by the test.
#include "imaging/JpegFile.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/tests/TestPictures.h"
#include "platform/testing/TestArchive.h"
#include "station/MainSheet.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

constexpr float kDefaultRatio = 1.5f;

class CompositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_test.App().WriteProfileInt("Program Setting", "Default Aspect Ratio", 1500);
        m_test.App().m_strApplicationPath = Folder();
        m_test.QueueOnlyStation(m_archive.Archive().Connect());
        m_sheet = std::make_unique<CMainSheet>();
        m_sheet->OnInitDialog();
    }

    void TearDown() override
    {
        m_sheet->OnDestroy();
        m_sheet.reset();
    }

    CMainSheet& Sheet() { return *m_sheet; }
    CPhotoStationApp& App() { return m_test.App(); }
    const std::string& Folder() const { return m_test.Folder(); }

    // A photo (JPEG at full quality, so flat areas keep their values within a step or two): green and blue
    // `dark` on the left half, `bright` on the right; red a ramp from left to right.
    std::string WritePhoto(const std::string& name, int w, int h, BYTE dark, BYTE bright)
    {
        CImage photo;
        EXPECT_TRUE(photo.Create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = PixelAt(photo, x, y);
                p[0] = p[1] = x < w / 2 ? dark : bright;
                p[2] = static_cast<BYTE>(x * 255 / w);
            }
        const std::string path = Folder() + name;
        EXPECT_TRUE(SaveJpeg(photo, path, 100));
        return path;
    }

    // The photo with an empty layout.
    void LoadPhoto(const std::string& path)
    {
        CLayoutPhoto record;
        record.m_strPath = path;
        record.m_fAspectRatio = kDefaultRatio;
        ASSERT_TRUE(Sheet().SetPhotoFromRecord(record));
    }

    static std::vector<BYTE> Pixels(const CImage& image)
    {
        std::vector<BYTE> pixels;
        const int rowBytes = image.GetWidth() * image.GetChannels();
        for (int y = 0; y < image.GetHeight(); ++y)
            pixels.insert(pixels.end(), image.GetRow(y), image.GetRow(y) + rowBytes);
        return pixels;
    }

    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
    std::unique_ptr<CMainSheet> m_sheet;
};
