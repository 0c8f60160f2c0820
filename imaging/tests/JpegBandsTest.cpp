// A large picture decoded in bands side by side gives the bytes, the warnings and the row reports of the
// single pass the reader makes on one thread.
#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "imaging/RowsRead.h"
#include "imaging/tests/JpegBytes.h"
#include "platform/ipl/Ipl.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

// One way to code the test picture. The sampling factors apply to the first component while the
// others stay at 1x1, so 2x2 means 4:2:0 with coding units of 16 x 16 pixels; sizes such as 1037 x
// 1013 then leave the units at two edges only partly filled.
struct Coding
{
    const char* name;
    int width;
    int height;
    int components; // 1 grey, 3 colour, 4 the station's B, G, R, A
    int hSampling;  // of the first component
    int vSampling;
    int restartRows; // 0: no restart markers
    bool progressive;
};

std::string Encode(const CImage& image, const Coding& c)
{
    // Four channels go in as CMYK because the library stores that without a colour conversion, so
    // B, G, R and A are coded as they are.
    const J_COLOR_SPACE space = c.components == 1   ? JCS_GRAYSCALE
                                : c.components == 3 ? JCS_EXT_BGR
                                                    : JCS_CMYK;
    return JpegInMemory(image, c.components, space, [&c](jpeg_compress_struct& cinfo) {
        // jpeg_set_defaults has by now named the components C, M, Y and K; the ids must be
        // replaced after it, or the file would carry the names of a photo in inks.
        if (c.components == 4) {
            const char ids[4] = {'B', 'G', 'R', 'A'};
            for (int i = 0; i < 4; ++i)
                cinfo.comp_info[i].component_id = ids[i];
        }
        cinfo.comp_info[0].h_samp_factor = c.hSampling;
        cinfo.comp_info[0].v_samp_factor = c.vSampling;
        cinfo.restart_in_rows = c.restartRows;
        jpeg_set_quality(&cinfo, 88, TRUE);
        if (c.progressive) jpeg_simple_progression(&cinfo);
    });
}

// A picture with detail everywhere, so that every upsampling and every coding unit shows in the bytes.
std::string Detailed(const Coding& c)
{
    const int width = c.width;
    const int height = c.height;
    const int channels = c.components;
    CImage image;
    image.Create(width, height, channels == 4 ? TRUE : FALSE, channels == 1 ? TRUE : FALSE);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetRow(y);
        for (int x = 0; x < width * image.GetChannels(); ++x) {
            // The fixed seed gives the same picture on each run. Unsigned arithmetic wraps by
            // definition, and the noise of 0 to 31 comes from bits 16 to 20 because the low bits
            // of such a generator repeat quickly.
            seed = seed * 1103515245 + 12345;
            row[x] = static_cast<BYTE>((x * 7 + y * 3) / 5 + ((seed >> 16) & 31));
        }
    }
    return Encode(image, c);
}

struct Decoded
{
    BOOL read = FALSE;
    long warnings = -1;
    std::string output;
    CImage image;
};

// Decoded on `threads`; every row report and every span is checked against `reference` as it comes: the
// rows reported hold their final bytes then.
void Load(Decoded& d, const std::string& path, int alphaMode, int threads, const CImage* reference)
{
    iplSetNumThreads(threads);
    int reported = 0;
    bool inOrder = true;
    bool final = true;
    bool spansInside = true;
    // Rows from the top.
    const auto isFinal = [&](const CImage& image, int row) {
        // Images are stored bottom row first: in a picture 1013 rows high, row 0 from the top is
        // GetRow(1012). Without a reference there is nothing to compare, and a row counts as
        // final.
        const int r = image.GetHeight() - 1 - row;
        return reference == nullptr || std::memcmp(image.GetRow(r), reference->GetRow(r),
                                                   image.GetWidth() * image.GetChannels()) == 0;
    };
    // The listener is not handed to the loader; it works by being alive during the call below, so
    // it must stay in this scope.
    RowsReadListener listener([](const CImage&) {},
                              [&](const CImage& image, int rows, int height) {
                                  // Reports must grow strictly and stay within the height; a
                                  // repeated or smaller count fails.
                                  inOrder = inOrder && rows > reported && rows <= height;
                                  reported = rows;
                                  // Checks the newest row and the one halfway back to the top, not
                                  // all rows at each report: 100 rows reported means rows 99 and
                                  // 49.
                                  final = final && isFinal(image, rows - 1) && isFinal(image, (rows - 1) / 2);
                              },
                              [&](const CImage& image, int first, int end, int height) {
                                  spansInside = spansInside && 0 < first && first < end && end <= height;
                                  // A span is [first, end) with first above 0. The loop also stops
                                  // on a bad span, so that no row outside the image is read.
                                  for (int row = first; row < end && spansInside; ++row)
                                      final = final && isFinal(image, row);
                              });
    testing::internal::CaptureStdout();
    d.read = LoadJpegCountingWarnings(d.image, path, alphaMode, 1, &d.warnings);
    d.output = testing::internal::GetCapturedStdout();
    iplSetNumThreads(0);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(final);
    EXPECT_TRUE(spansInside);
    if (d.read) {
        EXPECT_EQ(reported, d.image.GetHeight());
    }
}

void ExpectSameBytes(const CImage& a, const CImage& b)
{
    // These return from the helper before the rows are compared: with different sizes the memcmp
    // below could run past the end of a row.
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    ASSERT_EQ(a.GetChannels(), b.GetChannels());
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        differing += std::memcmp(a.GetRow(y), b.GetRow(y), a.GetWidth() * a.GetChannels()) != 0;
    EXPECT_EQ(differing, 0);
}

TEST(JpegBands, LargePicturesDecodeOnSeveralThreadsToTheBytesOfOnePass)
{
    const Coding codings[] = {
        {"4:4:4", 1037, 1013, 3, 1, 1, 0, false},
        {"4:2:2, restart markers", 1201, 877, 3, 2, 1, 3, false},
        {"4:2:0", 1037, 1013, 3, 2, 2, 0, false},
        {"4:2:0, restart every row, even size", 1280, 1024, 3, 2, 2, 1, false},
        {"4:1:0 (4x2)", 1101, 967, 3, 4, 2, 0, false},
        {"grey", 1031, 1021, 1, 1, 1, 0, false},
        {"B, G, R, A 2x2", 1037, 1013, 4, 2, 2, 2, false},
        {"progressive 4:2:0", 1037, 1013, 3, 2, 2, 0, true},
    };
    TempFolder folder;
    for (const Coding& c : codings) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "p.jpg";
        // The temporary stream is closed at the end of this statement, so the file is written out
        // before it is loaded.
        std::ofstream(path, std::ios::binary) << Detailed(c);
        const std::vector<int> alphaModes = c.components == 4 ? std::vector<int>{0, 1} : std::vector<int>{0};
        for (int alphaMode : alphaModes) {
            Decoded one;
            // The single thread comes first, as its image is the reference for the run on seven.
            Load(one, path, alphaMode, 1, nullptr);
            ASSERT_TRUE(one.read);
            Decoded bands;
            Load(bands, path, alphaMode, 7, &one.image);
            ASSERT_TRUE(bands.read);
            ExpectSameBytes(bands.image, one.image);
            EXPECT_EQ(bands.warnings, one.warnings);
            EXPECT_EQ(bands.output, one.output);
        }
    }
}

TEST(JpegBands, CutAndDamagedPicturesWarnOrFailAsOnePassDoes)
{
    const Coding coding = {"4:2:0", 1037, 1013, 3, 2, 2, 4, false};
    const std::string good = Detailed(coding);
    const std::size_t scan = good.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    std::string damaged = good;
    // Multiplying by 7 and adding 1 changes each byte: 7b + 1 = b modulo 256 would need 6b + 1, an
    // odd number, to be a multiple of 256.
    for (std::size_t i = scan + 1000; i < scan + 1400; ++i)
        damaged[i] = static_cast<char>(damaged[i] * 7 + 1);
    const std::string cases[][2] = {
        {"cut in the scan's first third", good.substr(0, scan + (good.size() - scan) / 3)},
        {"cut before the last rows", good.substr(0, good.size() - 2000)},
        {"end marker missing", good.substr(0, good.size() - 2)},
        {"scan damaged near its start", damaged},
        {"cut in the scan header", good.substr(0, scan + 6)},
    };
    TempFolder folder;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder.Path() + "p.jpg";
        std::ofstream(path, std::ios::binary) << bytes;
        Decoded one;
        Load(one, path, 0, 1, nullptr);
        Decoded bands;
        // When the single pass fails there are no final rows to compare with, but the warning
        // count and the printed text must still agree.
        Load(bands, path, 0, 7, one.read ? &one.image : nullptr);
        EXPECT_EQ(bands.read, one.read);
        EXPECT_EQ(bands.warnings, one.warnings);
        EXPECT_EQ(bands.output, one.output);
        if (one.read && bands.read) ExpectSameBytes(bands.image, one.image);
    }
}

} // namespace
