#include "imaging/JpegFile.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/ImageProgress.h"
#include "imaging/ImageWarning.h"
#include "imaging/PreviewTrailer.h"
#include "imaging/RowsRead.h"
#include "platform/ipl/Ipl.h"
#include "platform/ipl/IplImage.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
#include <sys/stat.h>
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
    CImage* created = nullptr; // made for the picture, its pixels not yet all decoded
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

enum class Row
{
    Direct,     // the library writes the image's row
    FirstThree, // B, G, R of the station's B, G, R, A
    Inks,       // converted from CMYK
};

// The library's output for the file and alphaMode, and what each of its rows still needs.
Row SetUpOutput(j_decompress_ptr cinfo, int alphaMode, bool* alphaWanted)
{
    // The station's own four-component files hold B, G, R, A; any other four-component file is a colour
    // photo in inks, without alpha, and reads as every colour file does.
    const bool own = IsOwnFourChannelFile(*cinfo);
    const bool inks = cinfo->num_components == 4 && !own;
    *alphaWanted = alphaMode == 0 ? false : alphaMode == 1 ? own : true;
    if (own || inks)
        cinfo->out_color_space = JCS_CMYK;
    else
        cinfo->out_color_space = *alphaWanted ? JCS_EXT_BGRA : JCS_EXT_BGR;
    return inks ? Row::Inks : own && !*alphaWanted ? Row::FirstThree : Row::Direct;
}

// The library's row of four components, for the rows it cannot write into the image itself.
JSAMPARRAY FourComponentRow(j_decompress_ptr cinfo, Row kind, int width)
{
    return kind != Row::Direct
               ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                             static_cast<JDIMENSION>(width) * 4, 1)
               : nullptr;
}

// The library's row into the image's row, where the library did not write it there itself.
void FinishRow(Row kind, const JSAMPLE* row, BYTE* target, int width, int channels)
{
    if (kind == Row::FirstThree) {
        for (int x = 0; x < width; ++x)
            std::memcpy(target + 3 * x, row + 4 * x, 3);
    } else if (kind == Row::Inks) {
        InksToBgr(row, target, width, channels);
    }
}

// A large sequential picture is decoded in horizontal bands side by side, each by its own decompressor on the
// file's bytes: a band's decompressor skips to its first row, which still reads every block above it but
// leaves out the inverse transform, the upsampling and the colour conversion of those rows. Progressive and
// arithmetic-coded files cannot skip without decoding the rows, and reduced decodes stay in one pass as well.
constexpr long kBandMinPixels = 1L << 20;
constexpr int kBandMinRows = 128;
constexpr int kMaxBands = 3;
// A row skipped costs about this share of a row decoded: the entropy decoding left in a skip, for photos.
constexpr double kSkipCost = 0.4;

int Bands(const jpeg_decompress_struct& cinfo)
{
    const int threads = iplGetNumThreads();
    if (threads <= 1 || cinfo.progressive_mode || cinfo.arith_code || cinfo.scale_denom != 1) return 1;
    if (static_cast<long>(cinfo.image_width) * cinfo.image_height < kBandMinPixels) return 1;
    return std::clamp(std::min(threads, static_cast<int>(cinfo.image_height) / kBandMinRows), 1, kMaxBands);
}

// The first row of each band, on whole rows of coding units so that no band starts within one. A later band
// skips more rows before its own, so it is shorter: band b ends about when band 0 does, at a time T with
// first(b + 1) = first(b) * (1 - kSkipCost) + T.
std::vector<int> BandFirstRows(int height, int unitRows, int bands)
{
    double sum = 0;
    for (int b = 0; b < bands; ++b)
        sum = sum * (1 - kSkipCost) + 1;
    const double time = 1 / sum;
    std::vector<int> firsts;
    double first = 0;
    const int units = (height + unitRows - 1) / unitRows;
    for (int b = 0; b < bands; ++b) {
        const int unit = std::clamp(static_cast<int>(first * units + 0.5),
                                    firsts.empty() ? 0 : firsts.back() / unitRows, units);
        firsts.push_back(std::min(height, unit * unitRows));
        first = first * (1 - kSkipCost) + time;
    }
    return firsts;
}

// kDecodeInBands, without decoding anything, when bandsWanted and the picture gains from DecodeInBands.
constexpr BOOL kDecodeInBands = 2;

BOOL Decode(DecodeSession* s, CImage* image, std::FILE* stream, int alphaMode, int scaleDenom,
            std::uint64_t byteLimit, long* warnings = nullptr, bool bandsWanted = false)
{
    InstallErrorManager(s->err, kReadError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        // Rows never decoded hold whatever the memory held: no picture is left.
        if (s->created) s->created->Destroy();
        return FALSE;
    }
    CreateDecompressor(s, stream, byteLimit);
    if (!ReadHeader(s, scaleDenom)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    if (bandsWanted && Bands(s->cinfo) > 1) {
        jpeg_destroy_decompress(&s->cinfo);
        return kDecodeInBands;
    }
    bool alphaWanted = false;
    const Row kind = SetUpOutput(&s->cinfo, alphaMode, &alphaWanted);
    jpeg_start_decompress(&s->cinfo);

    const int width = static_cast<int>(s->cinfo.output_width);
    const int height = static_cast<int>(s->cinfo.output_height);
    if (!image->CreateForOverwrite(width, height, alphaWanted ? TRUE : FALSE))
        ERREXIT(&s->cinfo, JERR_OUT_OF_MEMORY);
    s->created = image;
    const int channels = image->GetChannels();
    JSAMPARRAY fourComponentRow = FourComponentRow(&s->cinfo, kind, width);

    ImageProgressHook(0, height, "Loading JPEG");
    for (int i = 1; i <= height; ++i) {
        BYTE* target = image->GetRow(height - i);
        JSAMPROW row = kind == Row::Direct ? target : fourComponentRow[0];
        jpeg_read_scanlines(&s->cinfo, &row, 1);
        FinishRow(kind, row, target, width, channels);
        ReportRowsRead(*image, i, height);
    }
    ImageProgressHook(height, height, nullptr);
    s->created = nullptr;
    jpeg_finish_decompress(&s->cinfo);
    if (warnings) *warnings = s->err.pub.num_warnings;
    jpeg_destroy_decompress(&s->cinfo);
    return TRUE;
}

// How far each band has come, for the reading thread that reports the picture's rows in order.
struct BandRows
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> done; // rows finished, from the band's first
    std::vector<char> over;
};

void Publish(BandRows* rows, int band, int done, bool over)
{
    {
        const std::lock_guard<std::mutex> lock(rows->mutex);
        rows->done[band] = done;
        rows->over[band] = over;
    }
    rows->changed.notify_all();
}

struct BandJob
{
    const std::string* bytes;
    CImage* image;
    int alphaMode;
    int band;
    int first; // the picture's rows [first, end) from its top
    int end;
    bool last;
    BandRows* rows;
    long warnings;
    const std::function<void()>* progress; // after each report of the band's rows, on its thread, or null
};

// Only the last band, which reads the picture to its end as a single pass does, shows the library's
// warnings; the others count them.
void CountWarning(j_common_ptr cinfo, int level)
{
    if (level < 0) ++cinfo->err->num_warnings;
}

struct BandSession
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
};

constexpr int kBandReportRows = 16;

BOOL DecodeBand(BandSession* s, BandJob* job)
{
    InstallErrorManager(s->err, kReadError);
    if (!job->last) s->err.pub.emit_message = CountWarning;
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    jpeg_create_decompress(&s->cinfo);
    s->cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&s->cinfo, reinterpret_cast<const unsigned char*>(job->bytes->data()),
                 static_cast<unsigned long>(job->bytes->size()));
    jpeg_read_header(&s->cinfo, TRUE);
    bool alphaWanted = false;
    const Row kind = SetUpOutput(&s->cinfo, job->alphaMode, &alphaWanted);
    jpeg_start_decompress(&s->cinfo);
    CImage* image = job->image;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (static_cast<int>(s->cinfo.output_width) != width ||
        static_cast<int>(s->cinfo.output_height) != height || alphaWanted != (image->GetChannels() == 4))
        ERREXIT(&s->cinfo, JERR_NOTIMPL);
    const int channels = image->GetChannels();
    JSAMPARRAY fourComponentRow = FourComponentRow(&s->cinfo, kind, width);
    if (job->first > 0 &&
        jpeg_skip_scanlines(&s->cinfo, static_cast<JDIMENSION>(job->first)) != JDIMENSION(job->first))
        ERREXIT(&s->cinfo, JERR_BAD_STATE);
    for (int y = job->first; y < job->end; ++y) {
        BYTE* target = image->GetRow(height - 1 - y);
        JSAMPROW row = kind == Row::Direct ? target : fourComponentRow[0];
        jpeg_read_scanlines(&s->cinfo, &row, 1);
        FinishRow(kind, row, target, width, channels);
        const int done = y + 1 - job->first;
        if (done % kBandReportRows == 0 && y + 1 < job->end) {
            Publish(job->rows, job->band, done, false);
            if (job->progress) (*job->progress)();
        }
    }
    if (job->last)
        jpeg_finish_decompress(&s->cinfo);
    else
        jpeg_abort_decompress(&s->cinfo);
    job->warnings = s->err.pub.num_warnings;
    jpeg_destroy_decompress(&s->cinfo);
    return TRUE;
}

// The output size, the rows of a coding unit, whether the image holds alpha, and the number of bands, from
// the header of the picture's bytes.
BOOL ProbeBands(BandSession* s, BandJob* job, int* width, int* height, int* unitRows, bool* alphaWanted,
                int* bands)
{
    InstallErrorManager(s->err, kReadError);
    s->cinfo.err = &s->err.pub;
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&s->cinfo);
        return FALSE;
    }
    jpeg_create_decompress(&s->cinfo);
    jpeg_mem_src(&s->cinfo, reinterpret_cast<const unsigned char*>(job->bytes->data()),
                 static_cast<unsigned long>(job->bytes->size()));
    jpeg_read_header(&s->cinfo, TRUE);
    SetUpOutput(&s->cinfo, job->alphaMode, alphaWanted);
    jpeg_calc_output_dimensions(&s->cinfo);
    *width = static_cast<int>(s->cinfo.output_width);
    *height = static_cast<int>(s->cinfo.output_height);
    *unitRows = s->cinfo.max_v_samp_factor * DCTSIZE;
    *bands = Bands(s->cinfo);
    jpeg_destroy_decompress(&s->cinfo);
    return IsPictureSize(*width, *height) ? TRUE : FALSE;
}

// The picture's bytes from the stream's position, at most byteLimit of them.
std::string ReadPictureBytes(std::FILE* stream, std::uint64_t byteLimit)
{
    std::string bytes;
    // Read in place, the file's size at once where it is known.
    struct stat status;
    const long position = std::ftell(stream);
    std::uint64_t expected = 1 << 16;
    if (fstat(fileno(stream), &status) == 0 && position >= 0 && status.st_size > position)
        expected = std::uint64_t(status.st_size - position);
    std::size_t size = 0;
    while (size < byteLimit) {
        if (bytes.size() == size)
            bytes.resize(
                std::size_t(std::min<std::uint64_t>(byteLimit, std::max<std::uint64_t>(expected, 2 * size))));
        const size_t n = std::fread(bytes.data() + size, 1, bytes.size() - size, stream);
        if (n == 0) break;
        size += n;
    }
    bytes.resize(size);
    return bytes;
}

// The picture in bands side by side; the rows are reported from the top down on this thread, as far as every
// band above has finished, so that work on the first rows starts as in a single pass. The pixels and the
// warnings are those of a single pass.
BOOL DecodeInBands(CImage& image, std::FILE* stream, std::uint64_t byteLimit, int alphaMode, long* warnings)
{
    const std::string bytes = ReadPictureBytes(stream, byteLimit);
    BandSession header;
    BandJob probe{&bytes, nullptr, alphaMode, 0, 0, 0, true, nullptr, 0, nullptr};
    int width = 0;
    int height = 0;
    int unitRows = 0;
    bool alphaWanted = false;
    int bands = 1;
    if (!ProbeBands(&header, &probe, &width, &height, &unitRows, &alphaWanted, &bands)) return FALSE;
    if (!image.CreateForOverwrite(width, height, alphaWanted ? TRUE : FALSE)) {
        img_warning("%s (%s)", kReadError, "Insufficient memory");
        return FALSE;
    }

    BandRows rows;
    rows.done.assign(bands, 0);
    rows.over.assign(bands, 0);
    std::vector<BandJob> jobs;
    const std::vector<int> firsts = BandFirstRows(height, unitRows, bands);
    for (int b = 0; b < bands; ++b) {
        const int end = b + 1 == bands ? height : firsts[b + 1];
        jobs.push_back({&bytes, &image, alphaMode, b, firsts[b], end, b + 1 == bands, &rows, 0, nullptr});
    }
    std::vector<BOOL> decoded(bands, FALSE);
    std::vector<std::thread> threads;
    for (int b = 1; b < bands; ++b) {
        threads.emplace_back([&, b] {
            BandSession session;
            decoded[b] = DecodeBand(&session, &jobs[b]);
            Publish(&rows, b, decoded[b] ? jobs[b].end - jobs[b].first : 0, true);
        });
    }

    ImageProgressHook(0, height, "Loading JPEG");
    int reported = 0;
    // Row by row, as a single pass reports them.
    const auto report = [&](int through) {
        while (reported < through) {
            ++reported;
            ReportRowsRead(image, reported, height);
            ImageProgressHook(reported, height, nullptr);
        }
    };
    // What the bands have finished: each later band's new rows as a span at once, and the rows from the top
    // as far as every band above has finished. Returns the rows done per band that it reported.
    std::vector<int> spanned(bands, 0);
    const auto reportBands = [&] {
        std::vector<int> done;
        {
            const std::lock_guard<std::mutex> lock(rows.mutex);
            done = rows.done;
        }
        for (int b = 1; b < bands; ++b)
            if (done[b] > spanned[b]) {
                ReportRowSpanRead(image, jobs[b].first + spanned[b], jobs[b].first + done[b], height);
                spanned[b] = done[b];
            }
        int through = 0;
        for (int b = 0; b < bands && through == jobs[b].first; ++b)
            through = jobs[b].first + done[b];
        report(through);
        return done;
    };
    // Band 0 reports on this thread while it is decoded.
    const std::function<void()> progress = reportBands;
    jobs[0].progress = &progress;
    {
        BandSession session;
        decoded[0] = DecodeBand(&session, &jobs[0]);
    }
    bool ok = decoded[0] != FALSE;
    Publish(&rows, 0, ok ? jobs[0].end - jobs[0].first : 0, true);
    for (int b = 1; b < bands && ok; ++b) {
        for (;;) {
            const std::vector<int> done = reportBands();
            std::unique_lock<std::mutex> lock(rows.mutex);
            rows.changed.wait(lock, [&] { return rows.over[b] || rows.done != done; });
            if (rows.over[b]) {
                ok = decoded[b] != FALSE;
                break;
            }
        }
    }
    if (ok) reportBands();
    for (std::thread& t : threads)
        t.join();
    for (int b = 0; b < bands; ++b)
        ok = ok && decoded[b];
    if (!ok) {
        // Rows never decoded hold whatever the memory held: no picture is left.
        image.Destroy();
        return FALSE;
    }
    if (warnings) *warnings = jobs.back().warnings;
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
    const std::uint64_t byteLimit =
        pictureSize >= 0 ? std::uint64_t(pictureSize) : std::numeric_limits<std::uint64_t>::max();
    DecodeSession session;
    BOOL read = Decode(&session, &image, stream, alphaMode, scaleDenom, byteLimit, pWarnings, true);
    if (read == kDecodeInBands)
        read = std::fseek(stream, 0, SEEK_SET) == 0 &&
                       DecodeInBands(image, stream, byteLimit, alphaMode, pWarnings)
                   ? TRUE
                   : FALSE;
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
