#pragma once
// The image header of the station's image library: a raster of 8-bit or float channels with a region of
// interest. Pixel memory is always zeroed when the library allocates it, and a raster of more than
// kIplMaxPixels pixels is refused, so a crafted file cannot make the process run out of memory.
#include <cstdint>

constexpr int IPL_DEPTH_8U = 8;
constexpr int IPL_DEPTH_32F = 32;

constexpr int IPL_DATA_ORDER_PIXEL = 0;

constexpr int IPL_ORIGIN_TL = 0;
constexpr int IPL_ORIGIN_BL = 1;

constexpr int IPL_ALIGN_DWORD = 4;
constexpr int IPL_ALIGN_QWORD = 8;

// What iplDeallocate frees.
constexpr int IPL_IMAGE_HEADER = 1;
constexpr int IPL_IMAGE_DATA = 2;
constexpr int IPL_IMAGE_ALL = 3;

constexpr std::int64_t kIplMaxPixels = std::int64_t(1) << 28;

// Region of interest: channel of interest (0 all, 1..4 one channel) and a rectangle, y counted from row 0.
struct IplROI
{
    int coi = 0;
    int xOffset = 0;
    int yOffset = 0;
    int width = 0;
    int height = 0;
};

struct IplImage
{
    int nSize = sizeof(IplImage);
    int ID = 0;
    int nChannels = 0;
    int alphaChannel = 0; // 0 none, else the channel number (4 for B, G, R, A)
    int depth = IPL_DEPTH_8U;
    char colorModel[5] = {};
    char channelSeq[5] = {};
    int dataOrder = IPL_DATA_ORDER_PIXEL;
    int origin = IPL_ORIGIN_BL;
    int align = IPL_ALIGN_DWORD;
    int width = 0;
    int height = 0;
    IplROI* roi = nullptr; // null: the whole image, all channels
    std::int64_t imageSize = 0;
    unsigned char* imageData = nullptr;
    int widthStep = 0;
};

// A header without pixels. Returns null (status IPL_StsBadArg) for a size below 1, a channel count
// outside 1..4, an unknown depth or alignment, or a row that does not fit an int.
IplImage* iplCreateImageHeader(int nChannels, int alphaChannel, int depth, const char* colorModel,
                               const char* channelSeq, int dataOrder, int origin, int align, int width,
                               int height, IplROI* roi, int imageId);

// Zeroed pixels for the header, filled with fillValue when doFill. On failure imageData stays null and the
// status is IPL_StsNoMem (no memory or more than kIplMaxPixels pixels).
void iplAllocateImage(IplImage* image, bool doFill, int fillValue);
// Pixels as the memory holds them, for a caller that writes every one before any is read; the bytes that pad
// each row are zero.
void iplAllocateImageForOverwrite(IplImage* image);
void iplAllocateImageFP(IplImage* image, bool doFill, float fillValue);

void iplDeallocate(IplImage* image, int flag);

int iplBytesPerChannel(const IplImage* image);
