/*
 * Builds PCD image packs in memory with PcdFixture, writes them to a temporary folder and checks
 * what the decoder makes of them. The stored resolutions are read as they are, while 4Base and
 * 16Base are interpolated from the Base picture and then corrected by Huffman-coded residuals,
 * which BitWriter writes line by line. Plain grey or a single white quadrant keeps the expected
 * pixels easy to work out. Failures are judged by the text the decoder prints to stderr, which the
 * fixture's Load captures for each call.
 */
#include "imaging/PcdFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/PcdReader.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/Files.h"
#include "testing/PhotoCdFile.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace photocd;

// A luma line of the 4Base residuals: the codes of the deltas, the rest 0, `values` values in all.
void LumaLine(BitWriter& bits, int line, const std::vector<int>& codeIndexes, int values = 1536)
{
    // The mark names plane 0, luma, and the line. The values follow with no count of their own, so
    // passing 1535 or 1537 makes a line that disagrees with the 1536-pixel width, as the
    // damaged-file test does.
    bits.Line(0, line);
    for (int i = 0; i < values; ++i) {
        const Code& c = kCodes[std::size_t(i < int(codeIndexes.size()) ? codeIndexes[std::size_t(i)] : 0)];
        bits.Put(c.bits, c.length);
    }
}

// The top-left quadrant white, the rest black, neutral chroma.
Ycc Quadrants(int w, int h, int x, int y)
{
    return {x < w / 2 && y < h / 2 ? 255 : 0, kGreyC1, kGreyC2};
}

std::array<int, 3> PixelAt(const CImage& image, int x, int yFromTop)
{
    // Rows are stored bottom first, so the top line is row height - 1. Stepping by the channel
    // count makes this work for three and four channels alike.
    const BYTE* p = image.GetRow(image.GetHeight() - 1 - yFromTop) + std::size_t(x) * image.GetChannels();
    return {p[0], p[1], p[2]};
}

const std::array<int, 3> kWhite = {255, 255, 255};
const std::array<int, 3> kBlack = {0, 0, 0};

class PcdFileTest : public ::testing::Test
{
protected:
    std::string Write(const PcdFixture& pcd)
    {
        // One fixed name: each call replaces the file of the call before, so a test has to finish
        // loading one pack before it writes the next.
        const std::string path = m_folder.Path() + "IMG0001.PCD";
        EXPECT_TRUE(fp::WriteFileAtomic(path, pcd.Bytes()));
        return path;
    }
    BOOL Load(CImage& image, const std::string& path, int alphaMode, int step)
    {
        // The decoder reports its reason on stderr. m_err holds the text of the latest call only,
        // so it has to be read before the next Load.
        testing::internal::CaptureStderr();
        const BOOL loaded = PcdLoad(image, path, alphaMode, step);
        m_err = testing::internal::GetCapturedStderr();
        return loaded;
    }

    TempFolder m_folder;
    std::string m_err;
};

TEST_F(PcdFileTest, ProbeKnowsTheImagePackByItsInformationSector)
{
    // Three sectors without a signature. The copy below carries it at offset 0, one sector too
    // early, so a probe that searched the whole file for the text would be caught.
    std::string other(3 * kSector, 'x');
    std::string early = other;
    early.replace(0, 7, "PCD_IPI");
    // The cut pack keeps kSector + 6 bytes, that is 6 of the 7 characters of PCD_IPI, so a probe
    // that accepted a partial signature would fail here.
    const struct
    {
        const char* what;
        std::string bytes;
        BOOL accepted;
    } cases[] = {
        {"image pack", PcdFixture().Bytes(), TRUE},
        {"signature in the first sector", early, FALSE},
        {"another signature", other, FALSE},
        {"cut inside the signature", PcdFixture().Cut(kSector + 6).Bytes(), FALSE},
        {"empty", "", FALSE},
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.Path() + "probe";
        ASSERT_TRUE(fp::WriteFileAtomic(path, c.bytes));
        int w = 0;
        int h = 0;
        EXPECT_EQ(PcdGetSize(path, w, h), c.accepted) << c.what;
        // The size is set to 1536 x 1024 even when the file is refused, so the return value, not
        // the size, tells whether this is a PCD file.
        EXPECT_EQ(w, 1536) << c.what;
        EXPECT_EQ(h, 1024) << c.what;
        int tw = 0;
        int th = 0;
        EXPECT_EQ(GetImageFileType(path, tw, th) == IMAGE_FILE_PCD, c.accepted == TRUE) << c.what;
    }
    int w = 0;
    int h = 0;
    EXPECT_FALSE(PcdGetSize(m_folder.Path() + "missing.pcd", w, h));
    EXPECT_EQ(w, 1536);
}

TEST_F(PcdFileTest, StoredResolutionsComeUprightWhateverTheRotationAttribute)
{
    // Each step divides the 1536 x 1024 of 4Base: 2 gives Base at 768 x 512, 4 and 8 the smaller
    // pictures. The sector is where that picture starts in the pack.
    const struct
    {
        int step;
        int sector;
        int width;
        int height;
    } resolutions[] = {{2, 96, 768, 512}, {4, 23, 384, 256}, {8, 4, 192, 128}};
    for (const auto& r : resolutions)
        for (int rotation : {0, 1, 3}) {
            const int w = r.width;
            const int h = r.height;
            const std::string path = Write(PcdFixture().Info(rotation).Uncompressed(
                r.sector, w, h, [w, h](int x, int y) { return Quadrants(w, h, x, y); }));
            CImage image;
            ASSERT_TRUE(Load(image, path, 0, r.step)) << r.step << ": " << m_err;
            ASSERT_EQ(image.GetWidth(), w);
            ASSERT_EQ(image.GetHeight(), h);
            // Y 0 and 255 with the grey's chroma are black and white exactly.
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    wrong += PixelAt(image, x, y) != (x < w / 2 && y < h / 2 ? kWhite : kBlack);
            EXPECT_EQ(wrong, 0) << "step " << r.step << " rotation " << rotation;
        }
}

TEST_F(PcdFileTest, AlphaOnlyWhenAlwaysAskedForAndThenOpaque)
{
    const std::string path = Write(PcdFixture().Base([](int x, int y) { return Quadrants(768, 512, x, y); }));
    for (int alphaMode : {0, 1, 2}) {
        CImage image;
        ASSERT_TRUE(Load(image, path, alphaMode, 2));
        ASSERT_EQ(image.GetChannels(), alphaMode == 2 ? 4 : 3) << alphaMode;
        if (alphaMode != 2) continue;
        int transparent = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                transparent += image.GetRow(y)[x * 4 + 3] != 255;
        EXPECT_EQ(transparent, 0);
    }
}

TEST_F(PcdFileTest, FourBaseAddsTheLumaResidualsClampedToTheSamples)
{
    // A grey Base of Y 200: the 4Base residuals of the top line give its first pixel 200 + 127 (255, white),
    // its second 200 - 128; a line number of 1024 ends the stream.
    BitWriter bits;
    LumaLine(bits, 0, {1, 2});
    bits.Line(0, 1024);
    const std::string path = Write(PcdFixture()
                                       .Base([](int, int) {
                                           return Ycc{200, kGreyC1, kGreyC2};
                                       })
                                       .Tables(kTableSector, {kCodes})
                                       .Stream(kResidualSector, bits));
    CImage image;
    ASSERT_TRUE(Load(image, path, 0, 1)) << m_err;
    ASSERT_EQ(image.GetWidth(), 1536);
    ASSERT_EQ(image.GetHeight(), 1024);
    const std::array<int, 3> grey = PixelAt(image, 700, 500);
    EXPECT_EQ(PixelAt(image, 0, 0), kWhite);
    // 200 - 128 leaves a luma of 72. The margin of 50 allows for the conversion from luma to
    // colour, which need not carry the difference over exactly.
    EXPECT_LT(PixelAt(image, 1, 0)[0], grey[0] - 50);
    EXPECT_EQ(PixelAt(image, 2, 0), grey);
    EXPECT_EQ(PixelAt(image, 0, 1), grey);
    EXPECT_EQ(PixelAt(image, 1535, 1023), grey);

    // A stream whose first line is chroma leaves the Base as interpolated.
    BitWriter chroma;
    chroma.Line(2, 0);
    const std::string plain = Write(PcdFixture()
                                        .Base([](int, int) {
                                            return Ycc{200, kGreyC1, kGreyC2};
                                        })
                                        .Tables(kTableSector, {kCodes})
                                        .Stream(kResidualSector, chroma));
    ASSERT_TRUE(Load(image, plain, 0, 1)) << m_err;
    EXPECT_EQ(PixelAt(image, 0, 0), grey);
}

TEST_F(PcdFileTest, FourBaseInterpolatesTheBaseLumaAndChroma)
{
    // Base columns alternate Y 0 and 200: 4Base pixels between them take the mean. Upright: the top line
    // pair's chroma differs from the rest.
    BitWriter chroma;
    chroma.Line(2, 0);
    const std::string path = Write(PcdFixture()
                                       .Base([](int x, int y) {
                                           return Ycc{x % 2 ? 200 : 0, y < 2 ? 60 : kGreyC1, kGreyC2};
                                       })
                                       .Tables(kTableSector, {kCodes})
                                       .Stream(kResidualSector, chroma));
    CImage image;
    ASSERT_TRUE(Load(image, path, 0, 1)) << m_err;
    CImage base;
    ASSERT_TRUE(Load(base, path, 0, 2)) << m_err;
    // 4Base column 2i is Base column i; column 2i + 1 is their mean (Y 100).
    EXPECT_EQ(PixelAt(image, 100, 400), PixelAt(base, 50, 200));
    EXPECT_EQ(PixelAt(image, 102, 400), PixelAt(base, 51, 200));
    const std::array<int, 3> mean = PixelAt(image, 101, 400);
    for (int c = 0; c < 3; ++c) {
        // Base column 50 is black and 51 is bright, so their mean must lie strictly between them
        // in each channel. Only the order is checked, as these are colours after conversion.
        EXPECT_GT(mean[c], PixelAt(base, 50, 200)[c]);
        EXPECT_LT(mean[c], PixelAt(base, 51, 200)[c]);
    }
    // The top rows carry the other chroma, the rest the grey's.
    EXPECT_NE(PixelAt(image, 100, 0), PixelAt(image, 100, 400));
    EXPECT_EQ(PixelAt(image, 100, 12), PixelAt(image, 100, 400));
}

TEST_F(PcdFileTest, BoundedLoadReadsFourBaseReducedOrTheBase)
{
    BitWriter chroma;
    chroma.Line(2, 0);
    const std::string path = Write(PcdFixture()
                                       .Base([](int x, int y) { return Quadrants(768, 512, x, y); })
                                       .Tables(kTableSector, {kCodes})
                                       .Stream(kResidualSector, chroma));
    int w = 0;
    int h = 0;
    ASSERT_EQ(GetImageFileType(path, w, h), IMAGE_FILE_PCD);
    CImage image;
    ASSERT_TRUE(image.Load(path, 0, 1));
    EXPECT_EQ(image.GetWidth(), 1536);
    // Bringing 1536 x 1024 down to a width of 1024 gives a height of 682.67, cut to 682. With the
    // last argument FALSE the Base picture comes back at its own size instead.
    ASSERT_TRUE(image.LoadWithPreview(path, 0, FALSE, 256, TRUE));
    EXPECT_EQ(image.GetWidth(), 1024);
    EXPECT_EQ(image.GetHeight(), 682);
    EXPECT_EQ(PixelAt(image, 100, 100), kWhite);
    ASSERT_TRUE(image.LoadWithPreview(path, 0, FALSE, 256, FALSE));
    EXPECT_EQ(image.GetWidth(), 768);
    EXPECT_EQ(image.GetHeight(), 512);
}

TEST_F(PcdFileTest, InterpolationTakesMeansAndRepeatsTheLastSampleAtTheEdges)
{
    // A 6 x 4 plane with samples at even places; the right-most column and the top row have no sample past
    // them.
    CImage image;
    ASSERT_TRUE(image.Create(6, 4));
    const int samples[2][3] = {{10, 20, 41}, {30, 60, 90}}; // rows 0 and 2, columns 0, 2, 4
    // Rows are counted from the bottom here, so row 3 is the top one. Only byte 0 of a pixel is
    // filled, which lets the check on byte 1 below see whether the other bytes are left alone.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            image.GetRow(2 * r)[2 * c * 3] = BYTE(samples[r][c]);
    PcdInterpolatePlane(image, 0, 1);
    const auto at = [&](int x, int y) { return int(image.GetRow(y)[x * 3]); };
    EXPECT_EQ(at(1, 0), 15);
    EXPECT_EQ(at(3, 0), 31); // (20 + 41 + 1) / 2
    EXPECT_EQ(at(5, 0), 41); // past the last sample: repeated
    EXPECT_EQ(at(0, 1), 20); // (10 + 30 + 1) / 2
    EXPECT_EQ(at(1, 1), 30); // (10 + 20 + 30 + 60 + 2) / 4
    EXPECT_EQ(at(2, 3), 60); // the top row repeats the last sample row
    EXPECT_EQ(at(5, 3), 90);
    EXPECT_EQ(image.GetRow(1)[1 * 3 + 1], 0); // other bytes untouched

    // Samples every fourth place: the three between take one mean; past the last sample, the last.
    CImage up;
    ASSERT_TRUE(up.Create(8, 8));
    const int grid[2][2] = {{0, 100}, {200, 40}}; // rows 0 and 4, columns 0 and 4
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            up.GetRow(4 * r)[4 * c * 3 + 1] = BYTE(grid[r][c]);
    PcdUpsamplePlane(up, 1, 1);
    const auto u = [&](int x, int y) { return int(up.GetRow(y)[x * 3 + 1]); };
    // Places 1 and 3 both get (0 + 100 + 1) / 2 = 50; a mean weighted by distance would give 25
    // and 75.
    EXPECT_EQ(u(1, 0), 50);
    EXPECT_EQ(u(3, 0), 50);
    EXPECT_EQ(u(6, 0), 100);
    EXPECT_EQ(u(0, 2), 100); // (0 + 200 + 1) / 2
    EXPECT_EQ(u(2, 3), 85);  // (0 + 100 + 200 + 40 + 2) / 4
    EXPECT_EQ(u(6, 1), 70);  // past the last column: its own samples above and below
    EXPECT_EQ(u(2, 6), 120); // past the last row: the row repeated
}

TEST_F(PcdFileTest, DamagedFilesFailWithTheirMessage)
{
    const auto grey = [](int, int) { return Ycc{128, kGreyC1, kGreyC2}; };
    // The Base picture and the code table are the same good ones each time, so the outcome depends
    // on the residual stream alone.
    const auto residuals = [&](const BitWriter& bits) {
        return PcdFixture().Base(grey).Tables(kTableSector, {kCodes}).Stream(kResidualSector, bits);
    };
    BitWriter shortLine; // a value short
    LumaLine(shortLine, 3, {}, 1535);
    shortLine.Line(0, 1024);
    BitWriter longLine; // a value too many
    LumaLine(longLine, 3, {}, 1537);
    longLine.Line(0, 1024);
    BitWriter lineTooHigh;
    // 1024 is the end mark, so 1025 is the first number that is neither a line nor the end.
    lineTooHigh.Line(0, 1025);
    BitWriter planeOne;
    planeOne.Line(1, 0);
    BitWriter noCode; // 1110 is no code of the table
    noCode.Line(0, 0);
    noCode.Put(0b1110, 4);
    noCode.Line(0, 1024);
    BitWriter noSync;
    noSync.Put(0x12345678, 32);
    // 30 lines of 1536 values need at least one bit a value, 5760 bytes or more, while the cut
    // further down leaves two sectors of the stream.
    BitWriter cutStream; // lines that run past the file's end
    for (int line = 0; line < 30; ++line)
        LumaLine(cutStream, line, {});
    // The first number is the code's length in bits, one more than the 16 used for the full tables
    // of the 16Base test.
    const std::vector<Code> tooLong = {{17, 0, 0}};

    // The step decides how far the decoder gets: 2 needs only the Base picture, 1 goes on to the
    // code table and the residuals. Step 3 matches no resolution.
    const struct
    {
        const char* what;
        std::string bytes;
        int step;
        const char* message;
    } cases[] = {
        {"cut inside the Base picture", PcdFixture().Base(grey).Cut(200 * kSector).Bytes(), 2,
         "Error while reading.\n"},
        {"cut inside the information sector", PcdFixture().Cut(kSector + 100).Bytes(), 2,
         "Error while reading.\n"},
        {"a step of no resolution", PcdFixture().Base(grey).Bytes(), 3, "Internal error. ["},
        {"a code of 17 bits", PcdFixture().Base(grey).Tables(kTableSector, {tooLong}).Bytes(), 1,
         "Error in Huffman-Code-Table\n"},
        {"a line a value short", residuals(shortLine).Bytes(), 1,
         "Error1 in Huffman-Sequence, try option -rep\n"},
        {"a line number past the height", residuals(lineTooHigh).Bytes(), 1,
         "Error2 in Huffman-Sequence, try option -rep\n"},
        {"plane tag 1", residuals(planeOne).Bytes(), 1, "Error3 in Huffman-Sequence, try option -rep\n"},
        {"a line a value too long", residuals(longLine).Bytes(), 1,
         "Error4 in Huffman-Sequence, try option -rep\n"},
        {"bits of no code", residuals(noCode).Bytes(), 1, "Error5 in Huffman-Sequence, try option -rep\n"},
        {"no sync mark", residuals(noSync).Bytes(), 1, "Error6 in Huffman-Sequence, try option -rep\n"},
        {"residuals cut short", residuals(cutStream).Cut((kResidualSector + 2) * kSector).Bytes(), 1,
         "Error while reading.\n"},
        {"no residuals", PcdFixture().Base(grey).Tables(kTableSector, {kCodes}).Bytes(), 1,
         "Error while reading.\n"},
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.Path() + "damaged.pcd";
        ASSERT_TRUE(fp::WriteFileAtomic(path, c.bytes));
        CImage image;
        EXPECT_FALSE(Load(image, path, 0, c.step)) << c.what;
        // Only the start is compared, because a message such as the internal error continues with
        // text that the table leaves out.
        EXPECT_EQ(m_err.substr(0, std::string(c.message).size()), c.message) << c.what << ": " << m_err;
    }
    CImage image;
    EXPECT_FALSE(Load(image, m_folder.Path() + "missing.pcd", 0, 2));
    EXPECT_EQ(m_err, "Error while reading.\n");
}

TEST_F(PcdFileTest, SixteenBaseReadsItsOwnTablesAfterTheFourBaseResiduals)
{
    // The 4Base stream ends within sector 389; the 16Base tables follow 12 sectors after it, its
    // residuals 14.
    BitWriter fourBase;
    fourBase.Line(2, 0);
    BitWriter sixteenBase;
    sixteenBase.Line(0, 5);
    for (int i = 0; i < 3072; ++i)
        sixteenBase.Put(i == 0 ? 0b10 : 0b0, i == 0 ? 2 : 1);
    sixteenBase.Line(0, 2048);
    const auto grey = [](int, int) { return Ycc{128, kGreyC1, kGreyC2}; };
    const auto pack = [&](const std::vector<std::vector<Code>>& tables) {
        // kResidualSector + 1 is the first sector after the 4Base stream. The 16Base offsets count
        // from there, so a longer fourBase that spilled into another sector would move both.
        return PcdFixture()
            .Base(grey)
            .Tables(kTableSector, {kCodes})
            .Stream(kResidualSector, fourBase)
            .Tables(kResidualSector + 1 + 12, tables)
            .Stream(kResidualSector + 1 + 14, sixteenBase);
    };
    CImage image;
    ASSERT_TRUE(Load(image, Write(pack({kCodes, kCodes, kCodes})), 0, 0)) << m_err;
    ASSERT_EQ(image.GetWidth(), 3072);
    ASSERT_EQ(image.GetHeight(), 2048);
    // A pixel on a line without residuals is the reference: the corrected pixel must be brighter,
    // its neighbour on the same line unchanged.
    const std::array<int, 3> plain = PixelAt(image, 1000, 1000);
    EXPECT_GT(PixelAt(image, 0, 5)[0], plain[0]);
    EXPECT_EQ(PixelAt(image, 1, 5), plain);

    // Three tables of 256 entries do not fit their sector.
    std::vector<Code> full;
    for (int i = 0; i < 256; ++i)
        full.push_back({16, unsigned(i), 0});
    EXPECT_FALSE(Load(image, Write(pack({full, full, full})), 0, 0));
    EXPECT_EQ(m_err, "Error in Huffman-Code-Table\n");
}

} // namespace
