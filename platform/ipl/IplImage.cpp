/*
 * Builds image headers, attaches pixel memory to them and frees both. Header creation checks the
 * layout and fixes the padded row step that later code uses to find a row. The public allocation
 * functions check the depth, then share one routine that takes the memory and records its size;
 * deallocation hands the memory back with that size.
 */
#include "platform/ipl/IplImage.h"

#include "platform/ipl/IplError.h"
#include "platform/ipl/PixelMemory.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void CopyName(char (&out)[5], const char* name)
{
    // Clearing all five bytes first keeps the text terminated, as at most four are copied; a
    // longer name is cut and a null one gives an empty string.
    std::memset(out, 0, sizeof out);
    if (name) std::strncpy(out, name, sizeof out - 1);
}

template <typename T> void FillAll(IplImage* image, T value)
{
    for (int y = 0; y < image->height; ++y) {
        // Rows start widthStep bytes apart, which can be more than their pixels take; the 64-bit
        // product keeps offsets past 2 GiB from overflowing.
        T* row = reinterpret_cast<T*>(image->imageData + std::int64_t(y) * image->widthStep);
        for (int i = 0; i < image->width * image->nChannels; ++i)
            row[i] = value;
    }
}

// zero: the pixels must start at zero (no fill follows).
bool Allocate(IplImage* image, bool zero)
{
    // Existing pixels are refused because replacing the pointer would lose the old buffer.
    if (!image || image->imageData) {
        IPL_ERROR(IPL_StsBadArg, "iplAllocateImage", "no header, or pixels already allocated");
        return false;
    }
    // Multiplied in 64 bits, since two valid int sizes can overflow an int. The limit counts
    // pixels, not bytes: 16384 x 16384 is exactly 2^28 and still passes, and with four float
    // channels it takes 4 GiB.
    if (std::int64_t(image->width) * image->height > kIplMaxPixels) {
        IPL_ERROR(IPL_StsNoMem, "iplAllocateImage", "image too large");
        return false;
    }
    const std::int64_t bytes = std::int64_t(image->widthStep) * image->height;
    image->imageData = ipl_detail::TakePixelMemory(std::size_t(bytes), zero);
    if (!image->imageData) {
        IPL_ERROR(IPL_StsNoMem, "iplAllocateImage", "out of memory");
        return false;
    }
    // Set only once the memory is there; iplDeallocate returns the buffer with this size, so it
    // must not change while the pixels exist.
    image->imageSize = bytes;
    return true;
}

} // namespace

int iplBytesPerChannel(const IplImage* image)
{
    return image->depth == IPL_DEPTH_32F ? 4 : 1;
}

IplImage* iplCreateImageHeader(int nChannels, int alphaChannel, int depth, const char* colorModel,
                               const char* channelSeq, int dataOrder, int origin, int align, int width,
                               int height, IplROI* roi, int imageId)
{
    const bool layoutOk = nChannels >= 1 && nChannels <= 4 && alphaChannel >= 0 &&
                          alphaChannel <= nChannels && (depth == IPL_DEPTH_8U || depth == IPL_DEPTH_32F) &&
                          (align == IPL_ALIGN_DWORD || align == IPL_ALIGN_QWORD) &&
                          dataOrder == IPL_DATA_ORDER_PIXEL &&
                          (origin == IPL_ORIGIN_TL || origin == IPL_ORIGIN_BL);
    if (!layoutOk || width < 1 || height < 1) {
        IPL_ERROR(IPL_StsBadArg, "iplCreateImageHeader", "bad layout or size");
        return nullptr;
    }
    const int bytesPerChannel = depth == IPL_DEPTH_32F ? 4 : 1;
    const std::int64_t rowBytes = std::int64_t(width) * nChannels * bytesPerChannel;
    // Rounds up to a multiple of align: 5 pixels of 3 bytes make 15, and (15 + 3) / 4 * 4 gives a
    // step of 16.
    const std::int64_t step = (rowBytes + align - 1) / align * align;
    if (step > INT_MAX) {
        IPL_ERROR(IPL_StsBadArg, "iplCreateImageHeader", "row too long");
        return nullptr;
    }
    IplImage* image = new (std::nothrow) IplImage;
    if (!image) {
        IPL_ERROR(IPL_StsNoMem, "iplCreateImageHeader", "out of memory");
        return nullptr;
    }
    image->ID = imageId;
    image->nChannels = nChannels;
    image->alphaChannel = alphaChannel;
    image->depth = depth;
    CopyName(image->colorModel, colorModel);
    CopyName(image->channelSeq, channelSeq);
    image->dataOrder = dataOrder;
    image->origin = origin;
    image->align = align;
    image->width = width;
    image->height = height;
    // The pointer itself is kept, and iplDeallocate does not delete it: the ROI stays the caller's
    // and must outlive its use through this image.
    image->roi = roi;
    image->widthStep = int(step);
    return image;
}

void iplAllocateImage(IplImage* image, bool doFill, int fillValue)
{
    if (image && image->depth != IPL_DEPTH_8U) {
        IPL_ERROR(IPL_StsBadArg, "iplAllocateImage", "not an 8-bit image");
        return;
    }
    // Zeroing is asked for only when no fill follows, so pixels are not written twice. The cast
    // keeps the low 8 bits of fillValue: 256 fills with 0, -1 with 255. A null image passes the
    // depth check above and is reported by Allocate.
    if (Allocate(image, !doFill) && doFill) FillAll(image, static_cast<unsigned char>(fillValue));
}

void iplAllocateImageForOverwrite(IplImage* image)
{
    if (image && image->depth != IPL_DEPTH_8U) {
        IPL_ERROR(IPL_StsBadArg, "iplAllocateImageForOverwrite", "not an 8-bit image");
        return;
    }
    if (!Allocate(image, false)) return;
    // The bytes after each row's pixels are zero all the same: whole-buffer readers see no leftovers there.
    const std::int64_t used = std::int64_t(image->width) * image->nChannels;
    if (used < image->widthStep)
        for (int y = 0; y < image->height; ++y)
            std::memset(image->imageData + std::int64_t(y) * image->widthStep + used, 0,
                        std::size_t(image->widthStep - used));
}

void iplAllocateImageFP(IplImage* image, bool doFill, float fillValue)
{
    if (image && image->depth != IPL_DEPTH_32F) {
        IPL_ERROR(IPL_StsBadArg, "iplAllocateImageFP", "not a float image");
        return;
    }
    if (Allocate(image, !doFill) && doFill) FillAll(image, fillValue);
}

void iplDeallocate(IplImage* image, int flag)
{
    if (!image) return;
    if (flag & IPL_IMAGE_DATA) {
        ipl_detail::GivePixelMemory(image->imageData, std::size_t(image->imageSize));
        // A header that is kept can be given pixels again, as Allocate insists on a null pointer
        // here. The data goes before the header, which holds its address and size.
        image->imageData = nullptr;
        image->imageSize = 0;
    }
    if (flag & IPL_IMAGE_HEADER) delete image;
}
