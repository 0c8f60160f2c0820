#include "imaging/JpegFile.h"

#include "imaging/Image.h"
#include "imaging/ImageProgress.h"
#include "imaging/ImageWarning.h"
#include "platform/win/Files.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <limits>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

// The library reports errors through its error exit, which here prints the warning and jumps back to the
// setjmp of the small function that drives the codec. Those functions keep the codec in a session struct of
// their caller and hold no object with a destructor, so the jump out of the library skips nothing that needs
// cleaning up.
namespace {

constexpr const char* kReadError = "Error reading the file";
constexpr const char* kWriteError = "Error writing the file";

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    const char* text;
};

void ExitOnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    img_warning("%s", err->text);
    std::longjmp(err->jump, 1);
}

void InstallErrorManager(ErrorManager& err, const char* text)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ExitOnError;
    err.text = text;
}

// One scan per component: the only way the library accepts a first component sampled 4x4 beside 1x1 ones (an
// interleaved scan may hold at most ten blocks per unit).
const jpeg_scan_info kSeparateScans[4] = {
    {1, {0, 0, 0, 0}, 0, DCTSIZE2 - 1, 0, 0},
    {1, {1, 0, 0, 0}, 0, DCTSIZE2 - 1, 0, 0},
    {1, {2, 0, 0, 0}, 0, DCTSIZE2 - 1, 0, 0},
    {1, {3, 0, 0, 0}, 0, DCTSIZE2 - 1, 0, 0},
};

struct EncodeSession
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
};

// quality is 1..100 or beyond (the library clamps it); fourByFour samples the first component 4x4.
BOOL Encode(EncodeSession* s, const CImage* image, std::FILE* stream, int quality, bool fourByFour)
{
    InstallErrorManager(s->err, kWriteError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_compress(&s->cinfo);
        return FALSE;
    }
    jpeg_create_compress(&s->cinfo);
    jpeg_stdio_dest(&s->cinfo, stream);

    const int width = image->GetWidth();
    const int height = image->GetHeight();
    s->cinfo.image_width = static_cast<JDIMENSION>(width);
    s->cinfo.image_height = static_cast<JDIMENSION>(height);
    s->cinfo.input_components = image->GetChannels();
    switch (image->GetDepth() == 8 ? image->GetChannels() : 0) {
    case 1:
        s->cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case 3:
        s->cinfo.in_color_space = JCS_EXT_BGR;
        break;
    case 4:
        s->cinfo.in_color_space = JCS_CMYK;
        break;
    default:
        ERREXIT(&s->cinfo, JERR_BAD_IN_COLORSPACE);
    }
    jpeg_set_defaults(&s->cinfo);
    s->cinfo.dct_method = JDCT_ISLOW;
    s->cinfo.optimize_coding = FALSE;
    if (fourByFour) {
        s->cinfo.comp_info[0].h_samp_factor = 4;
        s->cinfo.comp_info[0].v_samp_factor = 4;
        for (int c = 1; c < s->cinfo.num_components && c < 3; ++c) {
            s->cinfo.comp_info[c].h_samp_factor = 1;
            s->cinfo.comp_info[c].v_samp_factor = 1;
        }
        if (s->cinfo.num_components > 1) {
            s->cinfo.scan_info = kSeparateScans;
            s->cinfo.num_scans = s->cinfo.num_components;
        }
    }
    jpeg_set_quality(&s->cinfo, quality, FALSE);
    jpeg_start_compress(&s->cinfo, TRUE);

    ImageProgressHook(0, height, "Writing JPEG");
    for (int i = 1; i <= height; ++i) {
        JSAMPROW row = image->GetRow(height - i);
        jpeg_write_scanlines(&s->cinfo, &row, 1);
        ImageProgressHook(i, height, nullptr);
    }
    jpeg_finish_compress(&s->cinfo);
    jpeg_destroy_compress(&s->cinfo);
    return TRUE;
}

int LibraryDenominator(int scaleDenom)
{
    if (scaleDenom >= 8) return 8;
    if (scaleDenom >= 4) return 4;
    return scaleDenom >= 2 ? 2 : 1;
}

struct DecodeSession
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
};

// A decompressor on the stream with the header read and the reduction set.
void ReadHeader(DecodeSession* s, std::FILE* stream, int scaleDenom)
{
    jpeg_create_decompress(&s->cinfo);
    jpeg_stdio_src(&s->cinfo, stream);
    jpeg_read_header(&s->cinfo, TRUE);
    s->cinfo.scale_num = 1;
    s->cinfo.scale_denom = static_cast<unsigned>(LibraryDenominator(scaleDenom));
}

BOOL Decode(DecodeSession* s, CImage* image, std::FILE* stream, int alphaMode, int scaleDenom, long* warnings)
{
    InstallErrorManager(s->err, kReadError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    ReadHeader(s, stream, scaleDenom);
    const bool fourComponents = s->cinfo.num_components == 4;
    const bool alphaWanted = alphaMode == 0 ? false : alphaMode == 1 ? fourComponents : true;
    // Four components come out as stored (a YCCK file turned into CMYK by the library); without alpha the
    // first three are kept.
    const bool dropFourth = fourComponents && !alphaWanted;
    if (fourComponents)
        s->cinfo.out_color_space = JCS_CMYK;
    else
        s->cinfo.out_color_space = alphaWanted ? JCS_EXT_BGRA : JCS_EXT_BGR;
    jpeg_start_decompress(&s->cinfo);

    const int width = static_cast<int>(s->cinfo.output_width);
    const int height = static_cast<int>(s->cinfo.output_height);
    if (!image->Create(width, height, alphaWanted ? TRUE : FALSE, FALSE))
        ERREXIT(&s->cinfo, JERR_OUT_OF_MEMORY);
    JSAMPARRAY fourComponentRow =
        dropFourth ? (*s->cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s->cinfo), JPOOL_IMAGE,
                                                   static_cast<JDIMENSION>(width) * 4, 1)
                   : nullptr;

    ImageProgressHook(0, height, "Loading JPEG");
    for (int i = 1; i <= height; ++i) {
        BYTE* target = image->GetRow(height - i);
        JSAMPROW row = dropFourth ? fourComponentRow[0] : target;
        jpeg_read_scanlines(&s->cinfo, &row, 1);
        if (dropFourth) {
            for (int x = 0; x < width; ++x)
                std::memcpy(target + 3 * x, row + 4 * x, 3);
        }
    }
    ImageProgressHook(height, height, nullptr);
    jpeg_finish_decompress(&s->cinfo);
    if (warnings) *warnings = s->err.pub.num_warnings;
    jpeg_destroy_decompress(&s->cinfo);
    return TRUE;
}

BOOL Probe(DecodeSession* s, std::FILE* stream, int* width, int* height)
{
    InstallErrorManager(s->err, kReadError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    ReadHeader(s, stream, 1);
    jpeg_start_decompress(&s->cinfo);
    *width = static_cast<int>(s->cinfo.output_width);
    *height = static_cast<int>(s->cinfo.output_height);
    jpeg_destroy_decompress(&s->cinfo);
    return TRUE;
}

} // namespace

BOOL WriteJpeg(const CImage& image, std::FILE* stream, int quality)
{
    if (image.GetWidth() == 0 || image.GetHeight() == 0 || stream == nullptr) return FALSE;
    const bool fourByFour = quality < 0;
    if (fourByFour)
        quality = quality == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -quality;
    EncodeSession session;
    return Encode(&session, &image, stream, quality, fourByFour);
}

BOOL SaveJpeg(const CImage& image, const std::string& path, int quality)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) return FALSE;
    const BOOL encoded = WriteJpeg(image, stream, quality);
    const bool closed = std::fclose(stream) == 0;
    const std::string bytes(buffer != nullptr ? buffer : "", size);
    std::free(buffer);
    return encoded && closed && fp::WriteFileAtomic(path, bytes) ? TRUE : FALSE;
}

BOOL ReadJpeg(CImage& image, std::FILE* stream, int alphaMode, int scaleDenom, long* pWarnings)
{
    if (stream == nullptr) return FALSE;
    DecodeSession session;
    return Decode(&session, &image, stream, alphaMode, scaleDenom, pWarnings);
}

BOOL LoadJpeg(CImage& image, const std::string& path, int alphaMode, int scaleDenom)
{
    return LoadJpegCountingWarnings(image, path, alphaMode, scaleDenom, nullptr);
}

BOOL LoadJpegCountingWarnings(CImage& image, const std::string& path, int alphaMode, int scaleDenom,
                              long* pWarnings)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        img_warning("Can't open file %s\n", path.c_str());
        return FALSE;
    }
    const BOOL read = ReadJpeg(image, stream, alphaMode, scaleDenom, pWarnings);
    std::fclose(stream);
    return read;
}

BOOL GetJpegSize(const std::string& path, int& width, int& height)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) return FALSE;
    DecodeSession session;
    int w = 0;
    int h = 0;
    const BOOL probed = Probe(&session, stream, &w, &h);
    std::fclose(stream);
    if (probed) {
        width = w;
        height = h;
    }
    return probed;
}
