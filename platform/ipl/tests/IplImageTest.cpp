/*
 * Checks how image headers are laid out, how pixels are allocated and how errors are reported. An
 * image is made in two steps, the header first and its pixels after, and either can fail. The
 * error status outlasts a call, so the tests that provoke errors set it back to OK.
 */
#include "platform/ipl/IplImage.h"
#include "platform/ipl/IplError.h"

#include <gtest/gtest.h>

namespace {

TEST(IplImage, HeaderRowsAreAlignedAndPixelsZeroed)
{
    IplImage* image = iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", IPL_DATA_ORDER_PIXEL,
                                           IPL_ORIGIN_BL, IPL_ALIGN_QWORD, 3, 2, nullptr, 7);
    ASSERT_NE(image, nullptr);
    // Three pixels of 3 bytes make 9, rounded up to a multiple of 8; two such rows make the 32
    // bytes below.
    EXPECT_EQ(image->widthStep, 16);
    EXPECT_EQ(image->ID, 7);
    // No fill is asked for, yet all bytes must be zero, row padding included.
    iplAllocateImage(image, false, 0);
    ASSERT_NE(image->imageData, nullptr);
    EXPECT_EQ(image->imageSize, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(image->imageData[i], 0);
    iplDeallocate(image, IPL_IMAGE_ALL);
}

TEST(IplImage, BadLayoutsAndHugeImagesSetTheStatus)
{
    iplSetErrStatus(IPL_StsOk);
    EXPECT_EQ(iplCreateImageHeader(5, 0, IPL_DEPTH_8U, "", "", 0, 0, 4, 2, 2, nullptr, 0), nullptr);
    EXPECT_EQ(iplGetErrStatus(), IPL_StsBadArg);

    iplSetErrStatus(IPL_StsOk);
    // 65536 * 4097 bytes is one row more than 2^28. The header is still made; only the pixels are
    // refused.
    IplImage* image =
        iplCreateImageHeader(1, 0, IPL_DEPTH_8U, "GRAY", "GRAY", IPL_DATA_ORDER_PIXEL, IPL_ORIGIN_BL,
                             IPL_ALIGN_DWORD, 1 << 16, (1 << 12) + 1, nullptr, 0);
    ASSERT_NE(image, nullptr);
    iplAllocateImage(image, true, 1);
    EXPECT_EQ(image->imageData, nullptr);
    EXPECT_EQ(iplGetErrStatus(), IPL_StsNoMem);
    iplDeallocate(image, IPL_IMAGE_ALL);
    iplSetErrStatus(IPL_StsOk);
}

// The handler is a plain function pointer and can capture nothing, so its count is kept here.
int g_calls = 0;
int CountingHandler(int, const char*, const char*, const char*, int)
{
    ++g_calls;
    // Clearing the status here is why the test reads OK after a call that failed.
    iplSetErrStatus(IPL_StsOk);
    return 0;
}

TEST(IplImage, InstalledHandlerSeesEveryError)
{
    const IplErrorCallback previous = iplRedirectError(CountingHandler);
    g_calls = 0;
    EXPECT_EQ(iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "", "", 0, 0, 4, 0, 2, nullptr, 0), nullptr);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(iplGetErrStatus(), IPL_StsOk);
    // The handler would otherwise stay installed for later tests.
    iplRedirectError(previous);
}

} // namespace
