#include "platform/camera/CameraImageFile.h"

#include <libraw/libraw.h>

#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace camera {

namespace {

// LibRaw's errors as the SDK's statuses, in this one place.
int StatusOf(int error)
{
    switch (error) {
    case LIBRAW_SUCCESS:
        return kStatusOk;
    case LIBRAW_IO_ERROR:
        return kStatusCannotOpen;
    case LIBRAW_FILE_UNSUPPORTED:
    case LIBRAW_NOT_IMPLEMENTED:
        return kStatusUnsupported;
    case LIBRAW_UNSUFFICIENT_MEMORY:
    case LIBRAW_TOO_BIG:
    case LIBRAW_MEMPOOL_OVERFLOW:
        return kStatusNoMemory;
    case LIBRAW_CANCELLED_BY_CALLBACK:
        return kStatusCancelled;
    default:
        return kStatusDecodeFailed;
    }
}

// A LibRaw call with whatever it throws turned into a status.
template <typename Call> int Guarded(Call call)
{
    try {
        return StatusOf(call());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    } catch (...) {
        return kStatusDecodeFailed;
    }
}

// LibRaw goes on past damaged or missing data with what it has; the file's picture is then not whole.
void NoteDataError(void* data, const char*, const int)
{
    *static_cast<bool*>(data) = true;
}

struct ProcessedImageFree
{
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

} // namespace

CameraImageFile::CameraImageFile() = default;

CameraImageFile::~CameraImageFile()
{
    Close();
}

int CameraImageFile::Open(const std::string& path)
{
    Close();
    // Only a regular file: a pipe or a device would keep the reader waiting on it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kStatusCannotOpen;
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) return kStatusCannotOpen;
    std::fclose(probe);
    try {
        m_raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    } catch (...) {
        return kStatusNoMemory;
    }
    m_raw->imgdata.params.user_flip = 0;
    m_bDataError = false;
    m_raw->set_dataerror_handler(NoteDataError, &m_bDataError);
    int status = Guarded([&] { return m_raw->open_file(path.c_str()); });
    // The file opened above: what LibRaw cannot read of it is a file too short for any raw format.
    if (status == kStatusCannotOpen) status = kStatusUnsupported;
    if (status != kStatusOk) {
        m_raw.reset();
        return status;
    }
    const libraw_image_sizes_t& sizes = m_raw->imgdata.sizes;
    if (sizes.width < 1 || sizes.height < 1) {
        m_raw.reset();
        return kStatusUnsupported;
    }
    m_bOpen = true;
    m_info = {sizes.width, sizes.height};
    m_nStep = 1;
    m_nImageType = kImageTypeBgr;
    m_window[0] = 0;
    m_window[1] = 0;
    m_window[2] = m_info.width;
    m_window[3] = m_info.height;
    m_nPadBytes = 0;
    return kStatusOk;
}

int CameraImageFile::SetRotateType(int type)
{
    if (!m_bOpen) return kStatusNotOpen;
    return type == 0 ? kStatusOk : kStatusBadParameter;
}

int CameraImageFile::SetSubSample(int step)
{
    if (!m_bOpen) return kStatusNotOpen;
    if (step < 1) return kStatusBadParameter;
    m_nStep = step;
    return kStatusOk;
}

int CameraImageFile::SetImageType(int type)
{
    if (!m_bOpen) return kStatusNotOpen;
    if (type != kImageTypeBgr && type != kImageTypeBgra) return kStatusBadParameter;
    m_nImageType = type;
    return kStatusOk;
}

int CameraImageFile::SetOutputWindow(int x, int y, int width, int height)
{
    if (!m_bOpen) return kStatusNotOpen;
    if (x < 0 || y < 0 || width < 1 || height < 1 || width > m_info.width - x || height > m_info.height - y)
        return kStatusBadParameter;
    m_window[0] = x;
    m_window[1] = y;
    m_window[2] = width;
    m_window[3] = height;
    return kStatusOk;
}

int CameraImageFile::SetImagePadBytes(int bytes)
{
    if (!m_bOpen) return kStatusNotOpen;
    if (bytes < 0) return kStatusBadParameter;
    m_nPadBytes = bytes;
    return kStatusOk;
}

int CameraImageFile::GetImage(std::uint8_t* buffer, int bandRows, const BandCallback& band,
                              const ProgressCallback& progress)
{
    if (!m_bOpen) return kStatusNotOpen;
    if (!buffer || bandRows < 1) return kStatusBadParameter;
    if (progress && !progress(kProgressStart)) return kStatusCancelled;

    // A sub-sampled delivery needs no more than half the sensor's resolution.
    libraw_output_params_t& params = m_raw->imgdata.params;
    params.output_bps = 8;
    params.half_size = m_nStep >= 2 ? 1 : 0;
    params.use_camera_wb = 1;
    int status = Guarded([&] { return m_raw->unpack(); });
    if (status == kStatusOk) status = Guarded([&] { return m_raw->dcraw_process(); });
    // The file was there when it opened: what fails to read now is the picture's data, cut short.
    if (status == kStatusCannotOpen || m_bDataError) return kStatusDecodeFailed;
    if (status != kStatusOk) return status;
    int error = LIBRAW_SUCCESS;
    std::unique_ptr<libraw_processed_image_t, ProcessedImageFree> image;
    status = Guarded([&] {
        image.reset(m_raw->dcraw_make_mem_image(&error));
        return image ? LIBRAW_SUCCESS : (error != LIBRAW_SUCCESS ? error : LIBRAW_UNSPECIFIED_ERROR);
    });
    if (status != kStatusOk) return status;
    const int colors = image->colors;
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 || (colors != 3 && colors != 1) ||
        image->width < 1 || image->height < 1 ||
        image->data_size < std::uint64_t(image->width) * image->height * std::uint64_t(colors))
        return kStatusDecodeFailed;

    // The decoded picture may be smaller than the image information says (half size, a sensor's masked
    // edge): each delivered pixel is taken at its place in proportion, and one outside it stays black.
    const int pixelBytes = m_nImageType == kImageTypeBgra ? 4 : 3;
    const int outWidth = m_window[2] / m_nStep;
    const int outHeight = m_window[3] / m_nStep;
    const std::size_t pitch = std::size_t(outWidth) * pixelBytes + std::size_t(m_nPadBytes);
    const std::int64_t decodedWidth = image->width;
    const std::int64_t decodedHeight = image->height;
    std::uint8_t* bandStart = buffer;
    int rowsInBand = 0;
    for (int r = 0; r < outHeight; ++r) {
        std::uint8_t* out = bandStart + std::size_t(rowsInBand) * pitch;
        const std::int64_t sy = (m_window[1] + std::int64_t(r) * m_nStep) * decodedHeight / m_info.height;
        for (int c = 0; c < outWidth; ++c, out += pixelBytes) {
            const std::int64_t sx = (m_window[0] + std::int64_t(c) * m_nStep) * decodedWidth / m_info.width;
            if (sy < decodedHeight && sx < decodedWidth) {
                const std::uint8_t* in = image->data + std::size_t((sy * decodedWidth + sx) * colors);
                out[0] = in[colors == 3 ? 2 : 0];
                out[1] = in[colors == 3 ? 1 : 0];
                out[2] = in[0];
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            if (pixelBytes == 4) out[3] = 255;
        }
        if (++rowsInBand < bandRows && r + 1 < outHeight) continue;
        if (progress && !progress(kProgressBand)) return kStatusCancelled;
        bandStart = band ? band(bandStart, rowsInBand) : bandStart + std::size_t(rowsInBand) * pitch;
        rowsInBand = 0;
        if (!bandStart) break;
    }
    if (progress && !progress(kProgressEnd)) return kStatusCancelled;
    return kStatusOk;
}

void CameraImageFile::Close()
{
    m_raw.reset();
    m_bOpen = false;
    m_info = {};
}

} // namespace camera
