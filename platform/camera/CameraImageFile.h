#pragma once
// The camera SDK's picture files: a camera's raw file opened, sized and delivered as 8-bit pixels, over
// LibRaw. Every call answers a status, 0 for success; the picture comes top row first, in bands of rows
// through a callback, sub-sampled and clipped to an output window as set before the delivery.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class LibRaw;

namespace camera {

enum Status
{
    kStatusOk = 0,
    kStatusCannotOpen = 1,   // no such file, not a regular file, or it cannot be read
    kStatusUnsupported = 2,  // not a picture file the SDK knows
    kStatusNotOpen = 3,      // no picture file is open
    kStatusBadParameter = 4, // a setting out of its range
    kStatusDecodeFailed = 5, // the file's data is damaged or cut short
    kStatusNoMemory = 6,
    kStatusCancelled = 7, // the progress callback asked to stop
};

// The pixel types of the delivery.
enum ImageType
{
    kImageTypeBgr = 8,  // B, G, R
    kImageTypeBgra = 9, // B, G, R, 255
};

// The progress callback's messages: the delivery starts, a band is done, the delivery ends.
enum ProgressMessage
{
    kProgressStart = 0,
    kProgressBand = 1,
    kProgressEnd = 2,
};

struct ImageInfo
{
    int width = 0;
    int height = 0;
};

// Called with the band just filled; answers where the next band goes.
using BandCallback = std::function<std::uint8_t*(std::uint8_t* band, int rows)>;
// Answers non-zero to go on.
using ProgressCallback = std::function<int(int message)>;

class CameraImageFile
{
public:
    CameraImageFile();
    ~CameraImageFile();
    CameraImageFile(const CameraImageFile&) = delete;
    CameraImageFile& operator=(const CameraImageFile&) = delete;

    // Opens the picture file and reads its image information; the settings start as: no rotation,
    // sub-sampling 1, B, G, R pixels, the whole image, no pad bytes.
    int Open(const std::string& path);
    const ImageInfo& GetInfo() const { return m_info; }
    // 0 is the only rotation: the picture as the sensor took it.
    int SetRotateType(int type);
    int SetSubSample(int step);
    int SetImageType(int type);
    // A window inside the image, in the image's pixels.
    int SetOutputWindow(int x, int y, int width, int height);
    // Bytes after each delivered row's pixels, so that rows land in a caller's stride.
    int SetImagePadBytes(int bytes);
    // Decodes the picture and delivers window width / step pixels of window height / step rows, bandRows
    // rows per band, from buffer on. The rows of a band follow each other at the row's pixels plus the pad
    // bytes; a band callback that answers null ends the delivery.
    int GetImage(std::uint8_t* buffer, int bandRows, const BandCallback& band,
                 const ProgressCallback& progress);
    void Close();

private:
    std::unique_ptr<LibRaw> m_raw;
    bool m_bOpen = false;
    bool m_bDataError = false;
    ImageInfo m_info;
    int m_nStep = 1;
    int m_nImageType = kImageTypeBgr;
    int m_window[4] = {};
    int m_nPadBytes = 0;
};

} // namespace camera
