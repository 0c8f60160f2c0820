#include "imaging/JpegFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/ImageProgress.h"
#include "imaging/ImageWarning.h"
#include "imaging/PreviewTrailer.h"
#include "imaging/RowsRead.h"
#include "platform/ipl/IplImage.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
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

// The library's own reason goes beside the warning: a refused picture says why it was refused.
void ExitOnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    char reason[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, reason);
    img_warning("%s (%s)", err->text, reason);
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

// The component identifiers with which the station marks a four-channel file as its own B, G, R, A picture:
// print software writes the inks of a CMYK or YCCK photo in four components as well, and only the mark tells
// the two apart (the library itself names CMYK components 'C', 'M', 'Y', 'K').
constexpr int kOwnComponentIds[4] = {'B', 'G', 'R', 'A'};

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
    if (s->cinfo.in_color_space == JCS_CMYK) {
        for (int c = 0; c < 4; ++c)
            s->cinfo.comp_info[c].component_id = kOwnComponentIds[c];
    }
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

// The most memory a picture within the image object's pixel cap asks of the library: a progressive file keeps
// the coefficients of every block until its last scan, two bytes for each sample of up to four full-size
// components; row buffers and tables fit in the margin. A file that claims more is refused by the library
// before it allocates, not by the system after.
constexpr long kMaxDecoderMemory = static_cast<long>(kIplMaxPixels * 4 * 2 + (64 << 20));

// The library's stdio source, with a limit: the decoder sees at most that many bytes of the stream, so that a
// picture is read without the preview trailer appended to its file. Where the bytes end it inserts an
// end-of-image marker and warns, as the library's own source does for a file cut short.
struct BoundedSource
{
    jpeg_source_mgr pub;
    std::FILE* file;
    std::uint64_t left;
    bool atStart;
    JOCTET buffer[4096];
};

void InitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<BoundedSource*>(cinfo->src)->atStart = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<BoundedSource*>(cinfo->src);
    const auto want = static_cast<size_t>(std::min<std::uint64_t>(sizeof src->buffer, src->left));
    size_t n = want > 0 ? std::fread(src->buffer, 1, want, src->file) : 0;
    src->left -= n;
    if (n == 0) {
        if (src->atStart) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    src->atStart = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* src = cinfo->src;
    if (count <= 0) return;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

struct DecodeSession
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    BoundedSource source;
};

// A decompressor on at most byteLimit bytes of the stream, with its memory ceiling.
void CreateDecompressor(DecodeSession* s, std::FILE* stream, std::uint64_t byteLimit)
{
    jpeg_create_decompress(&s->cinfo);
    s->cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    s->source.pub.init_source = InitSource;
    s->source.pub.fill_input_buffer = FillInputBuffer;
    s->source.pub.skip_input_data = SkipInputData;
    s->source.pub.resync_to_restart = jpeg_resync_to_restart;
    s->source.pub.term_source = TermSource;
    s->source.pub.next_input_byte = nullptr;
    s->source.pub.bytes_in_buffer = 0;
    s->source.file = stream;
    s->source.left = byteLimit;
    s->cinfo.src = &s->source.pub;
}

// The header read and the reduction set; FALSE, with the warning and the reason, for a picture larger than
// the image object holds, before the library sets anything up for its size.
bool ReadHeader(DecodeSession* s, int scaleDenom)
{
    jpeg_read_header(&s->cinfo, TRUE);
    if (!IsPictureSize(s->cinfo.image_width, s->cinfo.image_height)) {
        img_warning("%s (%u x %u pixels is over the picture size limit)", kReadError, s->cinfo.image_width,
                    s->cinfo.image_height);
        return false;
    }
    s->cinfo.scale_num = 1;
    s->cinfo.scale_denom = static_cast<unsigned>(LibraryDenominator(scaleDenom));
    return true;
}

// A four-component file the station wrote from a B, G, R, A image (its components carry the station's mark).
bool IsOwnFourChannelFile(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.num_components != 4 || cinfo.jpeg_color_space != JCS_CMYK) return false;
    for (int c = 0; c < 4; ++c)
        if (cinfo.comp_info[c].component_id != kOwnComponentIds[c]) return false;
    return true;
}

// One row of CMYK or YCCK inks as print software stores them (each ink inverted, 255 for none; the library
// has already turned YCCK into CMYK) into B, G, R: each colour is its ink's complement darkened by black.
void InksToBgr(const JSAMPLE* inks, BYTE* target, int width, int channels)
{
    const auto mix = [](int v, int k) { return static_cast<BYTE>((v * k + 127) / 255); };
    for (int x = 0; x < width; ++x, inks += 4, target += channels) {
        const int k = inks[3];
        target[0] = mix(inks[2], k);
        target[1] = mix(inks[1], k);
        target[2] = mix(inks[0], k);
        if (channels == 4) target[3] = 255;
    }
}

BOOL Decode(DecodeSession* s, CImage* image, std::FILE* stream, int alphaMode, int scaleDenom,
            std::uint64_t byteLimit, long* warnings = nullptr)
{
    InstallErrorManager(s->err, kReadError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    CreateDecompressor(s, stream, byteLimit);
    if (!ReadHeader(s, scaleDenom)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    // The station's own four-component files hold B, G, R, A; any other four-component file is a colour
    // photo in inks, without alpha, and reads as every colour file does.
    const bool own = IsOwnFourChannelFile(s->cinfo);
    const bool inks = s->cinfo.num_components == 4 && !own;
    const bool alphaWanted = alphaMode == 0 ? false : alphaMode == 1 ? own : true;
    enum class Row
    {
        Direct,     // the library writes the image's row
        FirstThree, // B, G, R of the station's B, G, R, A
        Inks,       // converted from CMYK
    };
    const Row kind = inks ? Row::Inks : own && !alphaWanted ? Row::FirstThree : Row::Direct;
    if (own || inks)
        s->cinfo.out_color_space = JCS_CMYK;
    else
        s->cinfo.out_color_space = alphaWanted ? JCS_EXT_BGRA : JCS_EXT_BGR;
    jpeg_start_decompress(&s->cinfo);

    const int width = static_cast<int>(s->cinfo.output_width);
    const int height = static_cast<int>(s->cinfo.output_height);
    if (!image->Create(width, height, alphaWanted ? TRUE : FALSE, FALSE))
        ERREXIT(&s->cinfo, JERR_OUT_OF_MEMORY);
    const int channels = image->GetChannels();
    JSAMPARRAY fourComponentRow =
        kind != Row::Direct
            ? (*s->cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s->cinfo), JPOOL_IMAGE,
                                            static_cast<JDIMENSION>(width) * 4, 1)
            : nullptr;

    ImageProgressHook(0, height, "Loading JPEG");
    for (int i = 1; i <= height; ++i) {
        BYTE* target = image->GetRow(height - i);
        JSAMPROW row = kind == Row::Direct ? target : fourComponentRow[0];
        jpeg_read_scanlines(&s->cinfo, &row, 1);
        if (kind == Row::FirstThree) {
            for (int x = 0; x < width; ++x)
                std::memcpy(target + 3 * x, row + 4 * x, 3);
        } else if (kind == Row::Inks) {
            InksToBgr(row, target, width, channels);
        }
        ReportRowsRead(*image, i, height);
    }
    ImageProgressHook(height, height, nullptr);
    jpeg_finish_decompress(&s->cinfo);
    if (warnings) *warnings = s->err.pub.num_warnings;
    jpeg_destroy_decompress(&s->cinfo);
    return TRUE;
}

// The size from the header alone: decompression is never started, so nothing is allocated or decoded for the
// picture's size. A file that does not begin as a JPEG does is refused before the library sees it, without a
// warning: the probe is asked about files of every kind.
BOOL Probe(DecodeSession* s, std::FILE* stream, int* width, int* height)
{
    unsigned char soi[2] = {};
    if (std::fread(soi, 1, 2, stream) != 2 || soi[0] != 0xFF || soi[1] != 0xD8 ||
        std::fseek(stream, 0, SEEK_SET))
        return FALSE;
    InstallErrorManager(s->err, kReadError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    CreateDecompressor(s, stream, std::numeric_limits<std::uint64_t>::max());
    jpeg_read_header(&s->cinfo, TRUE);
    jpeg_calc_output_dimensions(&s->cinfo);
    const bool sized = IsPictureSize(s->cinfo.output_width, s->cinfo.output_height);
    *width = static_cast<int>(s->cinfo.output_width);
    *height = static_cast<int>(s->cinfo.output_height);
    jpeg_destroy_decompress(&s->cinfo);
    return sized ? TRUE : FALSE;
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

BOOL ReadJpeg(CImage& image, std::FILE* stream, int alphaMode, int scaleDenom)
{
    if (stream == nullptr) return FALSE;
    DecodeSession session;
    return Decode(&session, &image, stream, alphaMode, scaleDenom, std::numeric_limits<std::uint64_t>::max());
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
    // A file with a preview trailer is decoded from the picture's bytes only: a picture cut short would
    // otherwise run on into the trailer's own stream.
    const std::int64_t pictureSize = PictureSizeBeforeTrailer(fileno(stream));
    DecodeSession session;
    const BOOL read = Decode(
        &session, &image, stream, alphaMode, scaleDenom,
        pictureSize >= 0 ? std::uint64_t(pictureSize) : std::numeric_limits<std::uint64_t>::max(), pWarnings);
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
