/*
 * Runs image operations once on one thread and once on seven and compares the whole target
 * buffers, so that a row missed, repeated or computed differently where the work is divided shows
 * up. The source has a region of interest away from its corner. The thread count is a setting of
 * the library, not of an image, so it is put back after the test.
 */
#include "platform/ipl/tests/IplTestImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Each operation run on one thread and on many must give the same bytes.
class IplParallel : public ::testing::Test
{
protected:
    // Runs after a failed check as well, so a count of 1 or 7 does not carry over to later tests.
    void TearDown() override { iplSetNumThreads(0); }

    // The product of x and y makes the step between rows vary along the row, so a row swapped with
    // its neighbour changes the bytes. The remainder stays below 251 and fits a byte.
    static void Pattern(const TestImage& image)
    {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                for (int c = 0; c < image.get()->nChannels; ++c)
                    image.At(x, y)[c] =
                        static_cast<unsigned char>((x * x + 3 * y * x + 7 * y + 31 * c) % 251);
    }

    // Takes the buffer from its start, so bytes outside a region and row padding are compared too.
    static std::vector<unsigned char> Bytes(const TestImage& image)
    {
        const IplImage* i = image.get();
        return std::vector<unsigned char>(i->imageData, i->imageData + i->imageSize);
    }

    static void ExpectSameOnAnyThreads(int w, int h, int channels, const std::function<void(TestImage&)>& op)
    {
        std::vector<unsigned char> results[2];
        for (int run = 0; run < 2; ++run) {
            iplSetNumThreads(run == 0 ? 1 : 7);
            // Both runs start from a target filled with 3, so pixels the operation leaves alone
            // compare equal.
            TestImage dst(w, h, channels, 3);
            op(dst);
            results[run] = Bytes(dst);
        }
        EXPECT_EQ(results[0], results[1]);
    }
};

TEST_F(IplParallel, EveryRowOperationMatchesTheSingleThreadedResult)
{
    TestImage src(611, 433, 4);
    Pattern(src);
    src.SetRoi(5, 7, 580, 400);
    const double m[2][3] = {{0.83, 0.31, 40.2}, {-0.29, 0.91, 200.7}};
    ExpectSameOnAnyThreads(500, 520, 4,
                           [&](TestImage& d) { iplWarpAffine(src.get(), d.get(), m, IPL_INTER_LINEAR); });
    ExpectSameOnAnyThreads(900, 300, 4,
                           [&](TestImage& d) { iplResize(src.get(), d.get(), IPL_INTER_LINEAR); });
    ExpectSameOnAnyThreads(150, 110, 4,
                           [&](TestImage& d) { iplDecimate(src.get(), d.get(), IPL_INTER_CUBIC); });
    int data[16] = {};
    for (int i = 0; i < 16; ++i)
        data[i] = (i * 2654435) % (3 << 23) - (1 << 23);
    IplColorTwist* twist = iplCreateColorTwist(data, 24);
    ExpectSameOnAnyThreads(611, 433, 4, [&](TestImage& d) { iplApplyColorTwist(src.get(), d.get(), twist); });
    iplDeleteColorTwist(twist);
    ExpectSameOnAnyThreads(611, 433, 4, [&](TestImage& d) {
        // The mirror works in place, so the target needs the pattern as its input, written afresh
        // for each run.
        Pattern(d);
        iplMirror(d.get(), d.get(), -1);
    });
    ExpectSameOnAnyThreads(611, 433, 4, [&](TestImage& d) {
        Pattern(d);
        // The target is also the background, and with no mask the alpha comes from the source's
        // fourth channel.
        iplAlphaComposite(src.get(), d.get(), d.get(), IPL_COMPOSITE_OVER, nullptr, true);
    });
}

} // namespace
