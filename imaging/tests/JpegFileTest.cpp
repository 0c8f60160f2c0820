/*
 * Tests the station's JPEG reader and writer against the library itself. A picture of four flat
 * quadrants is saved and loaded back, or written by raw library calls or ImageMagick, and the
 * centre of each quadrant is compared within the coding loss; headers are read through the library
 * to check what was really written. Other tests cover damaged input and the warnings on stdout, a
 * stream that does not start at its beginning, the progress hook and several threads at once.
 */
#include "imaging/JpegFile.h"
#include "imaging/ImageProgress.h"
#include "imaging/tests/QuadrantPicture.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSize = 64; // quadrants of 32 pixels: whole 16-pixel units, so flat colours survive the coding

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Uses EXPECT and not ASSERT because ASSERT can only stand in a function that returns void. With
// the default name, each call replaces the picture saved before it in the same folder.
std::string SavedPicture(const TempFolder& folder, int channels, const char* name = "p.jpg")
{
    CImage image;
    EXPECT_TRUE(quadrants::Make(image, kSize, kSize, channels));
    const std::string path = folder.Path() + name;
    EXPECT_TRUE(SaveJpeg(image, path, 95));
    return path;
}

// Each channel of the centre of each quadrant against the expected bytes, within JPEG loss.
void ExpectQuadrants(const CImage& image, const std::array<std::array<int, 4>, 4>& expected,
                     const std::string& what)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    // The points are the quadrant centres, as far from the borders as they can be: 16 and 48 at 64
    // pixels, 2 and 6 when the picture is read at 1/8.
    const int xs[4] = {w / 4, 3 * w / 4, w / 4, 3 * w / 4};
    const int ys[4] = {h / 4, h / 4, 3 * h / 4, 3 * h / 4};
    for (int q = 0; q < 4; ++q) {
        const BYTE* p = quadrants::PixelAt(image, xs[q], ys[q]);
        for (int c = 0; c < image.GetChannels(); ++c)
            EXPECT_NEAR(p[c], expected[q][c], 6) << what << ": quadrant " << q << ", channel " << c;
    }
}

std::array<std::array<int, 4>, 4> ColorQuadrants(bool alphaAsStored)
{
    std::array<std::array<int, 4>, 4> out{};
    for (int q = 0; q < 4; ++q) {
        for (int c = 0; c < 4; ++c)
            out[q][c] = quadrants::kColors[q][c];
        // A file without alpha reads as opaque when four channels are asked for.
        if (!alphaAsStored) out[q][3] = 255;
    }
    return out;
}

std::array<std::array<int, 4>, 4> GreyQuadrants()
{
    std::array<std::array<int, 4>, 4> out{};
    for (int q = 0; q < 4; ++q)
        out[q] = {quadrants::kGrey[q], quadrants::kGrey[q], quadrants::kGrey[q], 255};
    return out;
}

// A four-component file as print software writes it, through the library: the quadrant picture in inks,
// each stored inverted as Adobe stores them (255 for no ink), black taking the common part, in a CMYK (Adobe
// transform 0) or YCCK (transform 2) file. The library names the components 'C', 'M', 'Y', 'K'.
std::string WriteInkFile(const TempFolder& folder, J_COLOR_SPACE fileSpace)
{
    const std::string path = folder.Path() + (fileSpace == JCS_YCCK ? "ycck.jpg" : "cmyk.jpg");
    CImage picture;
    EXPECT_TRUE(quadrants::Make(picture, kSize, kSize, 3));
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kSize;
    c.image_height = kSize;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    // Must follow jpeg_set_defaults, which picks the file's colour space itself and would undo
    // this choice. For both spaces used here the library also writes the Adobe marker, which the
    // calling test checks.
    jpeg_set_colorspace(&c, fileSpace);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<BYTE> row(kSize * 4);
    // A JPEG starts with its top line, so quadrants::PixelAt has to count y from the top here.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const BYTE* bgr = quadrants::PixelAt(picture, x, y);
            // Black takes the part that all three colours lack, so the stored black is max itself.
            // B, G, R of 50, 100, 200 give max = 200, C = 255, M = 128, Y = 64 and K = 200;
            // multiplying back, 128 x 200 / 255 is 100 again. max is a divisor, so the quadrant
            // picture may hold no pure black.
            const int max = std::max({bgr[0], bgr[1], bgr[2]});
            for (int i = 0; i < 3; ++i) // C from R, M from G, Y from B
                row[x * 4 + i] = static_cast<BYTE>(255 - (max - bgr[2 - i]) * 255 / max);
            row[x * 4 + 3] = static_cast<BYTE>(max);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return path;
}

// What the library finds in a file's header, read without the station's code. hSampling1 is 0 when
// there is no second component, and firstLumaQuant is -1 when table 0 is missing.
struct FileHeader
{
    J_COLOR_SPACE colorSpace;
    int components;
    int hSampling0;
    int vSampling0;
    int hSampling1;
    int firstLumaQuant;
    bool adobe;
};

// For files that exist and are well formed only: the library's standard error manager ends the
// whole process on a fatal error. The values are copied out before jpeg_destroy_decompress, which
// frees the tables they come from.
FileHeader ReadFileHeader(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    FileHeader h{d.jpeg_color_space,
                 d.num_components,
                 d.comp_info[0].h_samp_factor,
                 d.comp_info[0].v_samp_factor,
                 d.num_components > 1 ? d.comp_info[1].h_samp_factor : 0,
                 d.quant_tbl_ptrs[0] != nullptr ? d.quant_tbl_ptrs[0]->quantval[0] : -1,
                 d.saw_Adobe_marker != 0};
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return h;
}

} // namespace

TEST(JpegFile, RoundTripsKeepLayoutOrientationAndColours)
{
    // Alpha mode 0 gives three channels and mode 2 gives four whatever the file holds; mode 1
    // gives four only if the file has an alpha channel. A grey file is widened to three equal
    // colour channels.
    struct Case
    {
        int channels;
        int alphaMode;
        int expectedChannels;
    };
    // The station's own four-component file read without alpha keeps its first three components: B, G, R of
    // the image written.
    const Case cases[] = {{3, 0, 3}, {3, 1, 3}, {3, 2, 4}, {4, 0, 3}, {4, 1, 4},
                          {4, 2, 4}, {1, 0, 3}, {1, 1, 3}, {1, 2, 4}};
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = SavedPicture(folder, c.channels);
        EXPECT_EQ(ReadFileHeader(path).colorSpace, c.channels == 1   ? JCS_GRAYSCALE
                                                   : c.channels == 3 ? JCS_YCbCr
                                                                     : JCS_CMYK);
        CImage image;
        const std::string what =
            std::to_string(c.channels) + " channels, alpha mode " + std::to_string(c.alphaMode);
        ASSERT_TRUE(LoadJpeg(image, path, c.alphaMode, 1)) << what;
        EXPECT_EQ(image.GetWidth(), kSize);
        EXPECT_EQ(image.GetHeight(), kSize);
        EXPECT_EQ(image.GetChannels(), c.expectedChannels) << what;
        ExpectQuadrants(image, c.channels == 1 ? GreyQuadrants() : ColorQuadrants(c.channels == 4), what);
    }
}

TEST(JpegFile, ScaleDenominatorTakesTheLargestLibraryReductionNotAboveIt)
{
    TempFolder folder;
    CImage big;
    ASSERT_TRUE(big.CreateEx(4000, 3000, "GRAY", "GRAY", 1, 0, 1, 8, TRUE, 128));
    const std::string path = folder.Path() + "big.jpg";
    ASSERT_TRUE(SaveJpeg(big, path, 75));
    struct Case
    {
        int denominator;
        int width;
        int height;
    };
    // The reductions in use are 1, 2, 4 and 8: 16 falls to 8, 5 to 4 (4000 / 4 = 1000) and 3 to 2,
    // while 0 and negative values mean full size.
    for (const Case c :
         {Case{16, 500, 375}, Case{8, 500, 375}, Case{5, 1000, 750}, Case{3, 2000, 1500}, Case{2, 2000, 1500},
          Case{1, 4000, 3000}, Case{0, 4000, 3000}, Case{-4, 4000, 3000}}) {
        CImage image;
        ASSERT_TRUE(LoadJpeg(image, path, 0, c.denominator)) << c.denominator;
        EXPECT_EQ(image.GetWidth(), c.width) << c.denominator;
        EXPECT_EQ(image.GetHeight(), c.height) << c.denominator;
        EXPECT_NEAR(quadrants::PixelAt(image, c.width / 2, c.height / 2)[1], 128, 2);
    }
    int w = 0;
    int h = 0;
    ASSERT_TRUE(GetJpegSize(path, w, h));
    EXPECT_EQ(w, 4000);
    EXPECT_EQ(h, 3000);
}

TEST(JpegFile, ReducedColourPicturesKeepTheirQuadrants)
{
    TempFolder folder;
    for (const int channels : {3, 4}) {
        const std::string path = SavedPicture(folder, channels);
        // At 1/8 a block of 8 x 8 pixels shrinks to one, so the picture becomes 8 x 8 with
        // quadrants of 4 pixels.
        for (const int denominator : {2, 4, 8}) {
            CImage image;
            ASSERT_TRUE(LoadJpeg(image, path, 1, denominator));
            EXPECT_EQ(image.GetWidth(), kSize / denominator);
            ExpectQuadrants(image, ColorQuadrants(channels == 4),
                            std::to_string(channels) + " channels at 1/" + std::to_string(denominator));
        }
    }
}

TEST(JpegFile, CmykAndYcckPhotosReadInTheirColoursWithoutAlpha)
{
    // A four-component file that the station did not write is a photo in inks: it reads as the same picture
    // written in colour would, and has no alpha of its own (alpha mode 1 gives three channels).
    TempFolder folder;
    for (const J_COLOR_SPACE space : {JCS_CMYK, JCS_YCCK}) {
        const std::string path = WriteInkFile(folder, space);
        const FileHeader h = ReadFileHeader(path);
        ASSERT_EQ(h.colorSpace, space);
        ASSERT_TRUE(h.adobe);
        for (const int alphaMode : {0, 1, 2}) {
            CImage image;
            const std::string what = (space == JCS_CMYK ? "CMYK" : "YCCK") + std::string(" alpha mode ") +
                                     std::to_string(alphaMode);
            ASSERT_TRUE(LoadJpeg(image, path, alphaMode, 1)) << what;
            ASSERT_EQ(image.GetChannels(), alphaMode == 2 ? 4 : 3) << what;
            ExpectQuadrants(image, ColorQuadrants(false), what);
        }
    }
}

TEST(JpegFile, CmykPhotoFromImageMagickReadsInItsColours)
{
    TempFolder folder;
    CImage picture;
    ASSERT_TRUE(quadrants::Make(picture, kSize, kSize, 3));
    // A binary PPM holds R, G, B with the top row first, hence the channel loop from 2 down to 0
    // over B, G, R pixels.
    std::string ppm = "P6\n" + std::to_string(kSize) + " " + std::to_string(kSize) + "\n255\n";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int c = 2; c >= 0; --c)
                ppm += static_cast<char>(quadrants::PixelAt(picture, x, y)[c]);
    WriteBytes(folder.Path() + "in.ppm", ppm);
    const std::string path = folder.Path() + "im.jpg";
    const std::string command =
        "convert '" + folder.Path() + "in.ppm' -colorspace CMYK -quality 100 '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ImageMagick's convert is not available";
    // Makes sure that convert wrote four components, since a plain colour file would pass the
    // remaining checks without testing the conversion from inks.
    ASSERT_EQ(ReadFileHeader(path).components, 4);
    CImage image;
    ASSERT_TRUE(LoadJpeg(image, path, 1, 1));
    ASSERT_EQ(image.GetChannels(), 3);
    ExpectQuadrants(image, ColorQuadrants(false), "ImageMagick");
}

TEST(JpegFile, QualityAndSamplingOfTheWrittenFile)
{
    // Quality 75 gives 16 x 50 / 100 = 8 and 90 gives 3.2, stored as 3; 100 gives 0, which is
    // raised to 1 because a divisor of 0 is not allowed. -75 has the same table entry as 75, so
    // the sign acts on the sampling and not on the table. chroma is 0 for grey files, which have
    // no second component.
    struct Case
    {
        int channels;
        int quality;
        int firstLumaQuant; // the library's table for that quality: 16 x (200 - 2q) / 100, rounded
        int luma;           // sampling of the first component
        int chroma;
    };
    // A negative quality samples the first component 4x4: one scan per component makes that a valid colour
    // file.
    const Case cases[] = {{3, 75, 8, 2, 1},  {3, -75, 8, 4, 1}, {1, -75, 8, 4, 0},
                          {1, 50, 16, 1, 0}, {4, -90, 3, 4, 1}, {3, 100, 1, 2, 1}};
    TempFolder folder;
    for (const Case& c : cases) {
        CImage image;
        ASSERT_TRUE(quadrants::Make(image, kSize, kSize, c.channels));
        const std::string path = folder.Path() + "q.jpg";
        // At a negative quality, a scan shared by three components would need 16 + 1 + 1 = 18
        // blocks in one coding unit, more than the 10 the format allows, which is why the
        // components need separate scans.
        ASSERT_TRUE(SaveJpeg(image, path, c.quality)) << c.channels << " " << c.quality;
        const FileHeader h = ReadFileHeader(path);
        EXPECT_EQ(h.firstLumaQuant, c.firstLumaQuant) << c.quality;
        EXPECT_EQ(h.hSampling0, c.luma) << c.quality;
        EXPECT_EQ(h.vSampling0, c.luma) << c.quality;
        EXPECT_EQ(h.hSampling1, c.chroma) << c.quality;
        EXPECT_EQ(h.adobe, c.channels == 4);
        CImage back;
        ASSERT_TRUE(LoadJpeg(back, path, 1, 1));
        EXPECT_EQ(back.GetChannels(), c.channels == 4 ? 4 : 3);
        EXPECT_NEAR(quadrants::PixelAt(back, 8, 8)[1], 250, 6);
    }
}

TEST(JpegFile, DamagedAndForeignFilesFailWithTheReadWarning)
{
    TempFolder folder;
    const std::string good = ReadBytes(SavedPicture(folder, 3));
    // 0xFF 0xDA is the marker that starts a scan; cutting right before it leaves the headers and
    // no picture data.
    const std::size_t scanStart = good.find("\xFF\xDA");
    ASSERT_NE(scanStart, std::string::npos);
    // The reader warns with the library's reason beside the warning; the probe, asked about files of every
    // kind, is silent about a file that does not begin as a JPEG.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* readReason;
        bool probeWarns;
    };
    const Case cases[] = {
        {"cut inside the headers", good.substr(0, scanStart),
         "Invalid JPEG file structure: missing SOS marker", true},
        {"cut after the start marker", good.substr(0, 2), "JPEG datastream contains no image", true},
        {"empty", "", "Empty input file", false},
        {"text", "this is not a picture\n", "Not a JPEG file: starts with 0x74 0x68", false},
        {"a BMP header", std::string("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14),
         "Not a JPEG file: starts with 0x42 0x4d", false},
    };
    // The BMP case gives its length of 14 explicitly, because a string built from the literal
    // alone would end at the first zero byte.
    for (const Case& c : cases) {
        const std::string path = folder.Path() + "bad.jpg";
        WriteBytes(path, c.bytes);
        CImage image;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadJpeg(image, path, 0, 1)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("\n\nimg_warning : Error reading the file (") + c.readReason + ")")
            << c.name;
        int w = -1;
        int h = -1;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(GetJpegSize(path, w, h)) << c.name;
        const std::string probed = testing::internal::GetCapturedStdout();
        // rfind with position 0 tests only for a prefix, so the probe's reason is not compared,
        // just whether it warned.
        EXPECT_EQ(probed.rfind("\n\nimg_warning : Error reading the file (", 0) == 0, c.probeWarns)
            << c.name << ": " << probed;
        // A failed probe leaves the caller's width as it was.
        EXPECT_EQ(w, -1);
    }
}

TEST(JpegFile, ScanCutShortStillReadsWithTheLibraryWarning)
{
    // The library pads a scan that ends early and only warns, so the picture loads with its top intact.
    TempFolder folder;
    const std::string good = ReadBytes(SavedPicture(folder, 3));
    const std::size_t scanStart = good.find("\xFF\xDA");
    ASSERT_NE(scanStart, std::string::npos);
    const std::string path = folder.Path() + "cut.jpg";
    WriteBytes(path, good.substr(0, scanStart + (good.size() - scanStart) / 2));
    CImage image;
    ASSERT_TRUE(LoadJpeg(image, path, 0, 1));
    EXPECT_EQ(image.GetHeight(), kSize);
    EXPECT_NEAR(quadrants::PixelAt(image, 8, 8)[0], 250, 6);
}

TEST(JpegFile, MissingFileAndUnwritableImages)
{
    TempFolder folder;
    CImage image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadJpeg(image, folder.Path() + "none.jpg", 0, 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n\nimg_warning : Can't open file " + folder.Path() + "none.jpg\n");
    int w = 0;
    int h = 0;
    EXPECT_FALSE(GetJpegSize(folder.Path() + "none.jpg", w, h));

    EXPECT_FALSE(WriteJpeg(image, stdout, 75)); // empty
    CImage picture;
    ASSERT_TRUE(quadrants::Make(picture, 8, 8, 3));
    EXPECT_FALSE(WriteJpeg(picture, nullptr, 75));
    EXPECT_FALSE(SaveJpeg(picture, folder.Path() + "no/such/folder.jpg", 75));

    // A layout without a JPEG form fails in the library, and the file that was there stays as it was.
    const std::string kept = folder.Path() + "kept.jpg";
    WriteBytes(kept, "old");
    // Two channels of 8 bits and three of 32 both end in the library's complaint about the colour
    // space. The old bytes must survive, so the target may not be replaced before the coding has
    // succeeded.
    for (const int depth : {8, 32}) {
        CImage odd;
        ASSERT_TRUE(odd.CreateEx(8, 8, "RGB", "BG", depth == 8 ? 2 : 3, 0, 1, depth));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(SaveJpeg(odd, kept, 75));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "\n\nimg_warning : Error writing the file (Bogus input colorspace)");
        EXPECT_EQ(ReadBytes(kept), "old");
    }
}

TEST(JpegFile, ReadsFromTheStreamsCurrentPosition)
{
    TempFolder folder;
    const std::string jpeg = ReadBytes(SavedPicture(folder, 3));
    const std::string path = folder.Path() + "prefixed.bin";
    WriteBytes(path, "PREFIX" + jpeg);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // PREFIX is 6 bytes long. ReadJpeg must start here and not rewind, so that a JPEG inside a
    // longer stream can be read.
    std::fseek(f, 6, SEEK_SET);
    CImage image;
    EXPECT_TRUE(ReadJpeg(image, f, 0, 1));
    std::fclose(f);
    ExpectQuadrants(image, ColorQuadrants(false), "after a prefix");
}

TEST(JpegFile, ProgressHookSeesTheRows)
{
    // The hook takes a lambda without captures, and a static vector can be reached without one. It
    // outlives the test, so it is cleared first in case the test runs again in the same process.
    static std::vector<std::string> calls;
    calls.clear();
    const ImageProgressFunc saved = ImageProgressHook;
    ImageProgressHook = [](int row, int total, const char* caption) {
        calls.push_back(std::to_string(row) + "/" + std::to_string(total) +
                        (caption ? std::string(" ") + caption : ""));
    };
    TempFolder folder;
    CImage picture;
    ASSERT_TRUE(quadrants::Make(picture, 8, 3, 3));
    ASSERT_TRUE(SaveJpeg(picture, folder.Path() + "p.jpg", 75));
    CImage back;
    ASSERT_TRUE(LoadJpeg(back, folder.Path() + "p.jpg", 0, 1));
    ImageProgressHook = saved;
    // Writing reports after each row, and only the first report of a run carries the caption. The
    // loaded picture is 3 rows high, less than one row of coding units, and goes from 0 to 3 in
    // one step.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"0/3 Writing JPEG", "1/3", "2/3", "3/3", "0/3 Loading JPEG", "3/3"}));
}

TEST(JpegFile, SeveralThreadsCodeAtOnce)
{
    TempFolder folder;
    std::vector<std::thread> threads;
    // int and not bool: vector<bool> packs its elements into shared words, and threads writing
    // neighbouring ones would race. Each thread has its own element, file and images.
    std::vector<int> ok(6, 0);
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop changes it while the threads run. The results
        // are compared only after the joins, on the test's own thread.
        threads.emplace_back([&, t] {
            CImage picture;
            quadrants::Make(picture, kSize, kSize, t % 2 == 0 ? 3 : 4);
            const std::string path = folder.Path() + std::to_string(t) + ".jpg";
            CImage back;
            ok[t] = SaveJpeg(picture, path, 90) && LoadJpeg(back, path, 1, 1) &&
                    back.GetChannels() == picture.GetChannels();
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(ok, std::vector<int>(6, 1));
}
