/*
 * Wraps a library image header and its pixels in one object, so that a test can fill, address and
 * restrict an image and have it freed at scope end. The header is given the address of the
 * object's own ROI, which is how a later SetRoi reaches the library.
 */
#pragma once
// Small owned images for the library's tests.
#include "platform/ipl/Ipl.h"

#include <memory>

struct IplImageDeleter
{
    void operator()(IplImage* image) const { iplDeallocate(image, IPL_IMAGE_ALL); }
};

class TestImage
{
public:
    TestImage(int width, int height, int channels, int fill = 0)
        : m_image(iplCreateImageHeader(channels, channels == 4 ? 4 : 0, IPL_DEPTH_8U, "", "",
                                       IPL_DATA_ORDER_PIXEL, IPL_ORIGIN_BL, IPL_ALIGN_DWORD, width, height,
                                       &m_roi, 0))
    {
        iplAllocateImage(m_image.get(), true, fill);
        ResetRoi();
    }

    IplImage* get() const { return m_image.get(); }
    unsigned char* At(int x, int y) const
    {
        // x and y count from the image's corner, not the ROI's, and widthStep includes any row
        // padding.
        return m_image->imageData + y * m_image->widthStep + x * m_image->nChannels;
    }
    void SetRoi(int x, int y, int w, int h, int coi = 0) { m_roi = IplROI{coi, x, y, w, h}; }
    void ResetRoi() { m_roi = IplROI{0, 0, 0, m_image->width, m_image->height}; }
    int Width() const { return m_image->width; }
    int Height() const { return m_image->height; }

private:
    IplROI m_roi;
    std::unique_ptr<IplImage, IplImageDeleter> m_image;
};
