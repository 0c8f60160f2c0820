#include "imaging/PcdFile.h"

#include "imaging/Image.h"
#include "imaging/PcdReader.h"

#include <cstring>
#include <vector>

namespace {

constexpr char kSignature[] = "PCD_IPI";
constexpr int kSignatureBytes = 7;
constexpr int kInfoSector = 1;
constexpr int kRotationByte = 0x602;
constexpr int kBaseSector = 96;
constexpr int kBaseWidth = 768;
constexpr int kBaseHeight = 512;
constexpr int k4BaseWidth = 1536;
constexpr int k4BaseHeight = 1024;
constexpr int kTableSector = 388;
constexpr int kResidualSector = 389;
// The 16Base tables and residuals, in sectors after the end of the 4Base residuals.
constexpr int k16BaseTableOffset = 12;
constexpr int k16BaseResidualOffset = 14;

struct Resolution
{
    int step;
    int width;
    int height;
    int sector; // of the uncompressed picture; 0 for those made from the Base one
};

constexpr Resolution kResolutions[] = {
    {0, 3072, 2048, 0}, {1, 1536, 1024, 0}, {2, 768, 512, kBaseSector}, {4, 384, 256, 23}, {8, 192, 128, 4},
};

const char* ErrorText(int error)
{
    switch (error) {
    case kPcdReadError:
        return "Error while reading.\n";
    case kPcdTableError:
        return "Error in Huffman-Code-Table\n";
    case kPcdWrongLineLength:
        return "Error1 in Huffman-Sequence, try option -rep\n";
    case kPcdLineNumberTooHigh:
        return "Error2 in Huffman-Sequence, try option -rep\n";
    case kPcdInvalidPlane:
        return "Error3 in Huffman-Sequence, try option -rep\n";
    case kPcdTooManyValues:
        return "Error4 in Huffman-Sequence, try option -rep\n";
    case kPcdNoCode:
        return "Error5 in Huffman-Sequence, try option -rep\n";
    case kPcdNoSyncMark:
        return "Error6 in Huffman-Sequence, try option -rep\n";
    case kPcdLumaNotWanted:
        return "Error7 in Huffman-Sequence, try option -rep\n";
    case kPcdFilePosition:
        return "Error in file-position\n";
    default:
        return nullptr;
    }
}

// An image that cannot be made fails the load without a message.
constexpr int kNoImage = -1;

void ReportError(const PcdLoadState& state, int error)
{
    if (error == kPcdInternalError)
        std::fprintf(stderr, "Internal error. [%s:%d]\n", state.errorUnit, state.errorLine);
    else if (const char* text = ErrorText(error))
        std::fputs(text, stderr);
}

// The uncompressed picture of w x h at the position: each pair of lines as two luma lines and the two
// chroma lines of half width. Luma line j goes to image row j x spacing, every spacing-th pixel; the chroma
// of line pair k to row 2k x spacing, every 2 x spacing-th pixel.
int ReadUncompressed(PcdLoadState& state, CImage& image, int w, int h, int spacing)
{
    const int channels = image.GetChannels();
    std::vector<BYTE> pair(std::size_t(w) * 3);
    for (int k = 0; k < h / 2; ++k) {
        if (const int error = PcdRead(state, pair.data(), pair.size())) return error;
        for (int line = 0; line < 2; ++line) {
            BYTE* row = image.GetRow((2 * k + line) * spacing);
            const BYTE* luma = pair.data() + std::size_t(line) * w;
            for (int i = 0; i < w; ++i)
                row[std::size_t(i) * spacing * channels] = luma[i];
        }
        BYTE* row = image.GetRow(2 * k * spacing);
        const BYTE* c1 = pair.data() + 2 * std::size_t(w);
        const BYTE* c2 = c1 + w / 2;
        for (int i = 0; i < w / 2; ++i) {
            BYTE* pixel = row + std::size_t(i) * 2 * spacing * channels;
            pixel[1] = c1[i];
            pixel[2] = c2[i];
        }
    }
    return kPcdOk;
}

// Base, Base/4 and Base/16: the picture as stored, its chroma filled in.
int ReadBase(PcdLoadState& state, CImage& image, const Resolution& r)
{
    if (const int error = PcdSeekSector(state, r.sector)) return error;
    if (const int error = ReadUncompressed(state, image, r.width, r.height, 1)) return error;
    PcdInterpolatePlane(image, 1, 1);
    PcdInterpolatePlane(image, 2, 1);
    return kPcdOk;
}

// The Base picture spread over a larger image, the luma at every spacing-th pixel and line interpolated to
// every second (half) of them and the chroma upsampled, then the 4Base luma residuals added.
int Read4BaseLuma(PcdLoadState& state, CImage& image, int spacing)
{
    const int half = spacing / 2;
    if (const int error = PcdSeekSector(state, kBaseSector)) return error;
    if (const int error = ReadUncompressed(state, image, kBaseWidth, kBaseHeight, spacing)) return error;
    PcdInterpolatePlane(image, 0, half);
    PcdUpsamplePlane(image, 1, half);
    PcdUpsamplePlane(image, 2, half);
    if (const int error = PcdSeekSector(state, kTableSector)) return error;
    if (const int error = PcdReadHuffmanTables(state, 1)) return error;
    if (const int error = PcdSeekSector(state, kResidualSector)) return error;
    return PcdDecodeHuffman(state, image, k4BaseWidth, k4BaseHeight, kPcdLuma, half);
}

int Read16Base(PcdLoadState& state, CImage& image)
{
    if (const int error = Read4BaseLuma(state, image, 4)) return error;
    PcdInterpolatePlane(image, 0, 1);
    if (state.position % kPcdSectorBytes != 0) return kPcdFilePosition;
    const long long p = state.position / kPcdSectorBytes;
    if (const int error = PcdSeekSector(state, p + k16BaseTableOffset)) return error;
    if (const int error = PcdReadHuffmanTables(state, 3)) return error;
    if (const int error = PcdSeekSector(state, p + k16BaseResidualOffset)) return error;
    if (const int error =
            PcdDecodeHuffman(state, image, image.GetWidth(), image.GetHeight(), kPcdLuma | kPcdChroma, 1))
        return error;
    PcdInterpolatePlane(image, 1, 1);
    PcdInterpolatePlane(image, 2, 1);
    return kPcdOk;
}

int Load(PcdLoadState& state, CImage& image, const std::string& path, int alphaMode, int step)
{
    // 1. Colour mode 1; the file as raw bytes.
    state.colorMode = 1;
    state.file = std::fopen(path.c_str(), "rb");
    if (!state.file) return kPcdReadError;
    state.position = 0;

    // 2. The rotation attribute, kept but not applied: a portrait picture stays as stored.
    if (const int error = PcdSeekSector(state, kInfoSector)) return error;
    if (const int error = PcdReadSector(state)) return error;
    static constexpr int kRotationCodes[4] = {1, 3, 4, 2};
    state.rotation = kRotationCodes[state.sector[kRotationByte] & 3];

    // 3. The resolution asked for.
    const Resolution* resolution = nullptr;
    for (const Resolution& r : kResolutions)
        if (r.step == step) resolution = &r;
    if (!resolution) return PCD_INTERNAL_ERROR(state);
    // Photo CD has no alpha: a fourth channel only when always asked for, opaque.
    const BOOL bAlpha = alphaMode == 2 ? TRUE : FALSE;
    if (!image.Create(resolution->width, resolution->height, bAlpha, TRUE, 0)) return kNoImage;
    int error = kPcdOk;
    if (resolution->sector != 0)
        error = ReadBase(state, image, *resolution);
    else if (resolution->step == 1)
        error = Read4BaseLuma(state, image, 2);
    else
        error = Read16Base(state, image);
    if (error == kPcdOk) error = PcdYccToRgb(state, image);
    if (error != kPcdOk) return error;
    // The file's lines run from the picture's top; the image's rows from its bottom.
    image.Mirror(0);
    if (bAlpha) {
        image.SetROI(4, 0, 0, image.GetWidth(), image.GetHeight());
        image.Fill(255);
        image.ResetROI(0);
    }
    return kPcdOk;
}

} // namespace

int PcdInternalError(PcdLoadState& state, const char* file, int line)
{
    const char* slash = std::strrchr(file, '/');
    state.errorUnit = slash ? slash + 1 : file;
    state.errorLine = line;
    return kPcdInternalError;
}

int PcdSeekSector(PcdLoadState& state, long long sector)
{
    const long long byte = sector * kPcdSectorBytes;
    if (byte < state.position) return PCD_INTERNAL_ERROR(state);
    if (std::fseek(state.file, static_cast<long>(byte), SEEK_SET) != 0) return kPcdReadError;
    state.position = byte;
    return kPcdOk;
}

int PcdRead(PcdLoadState& state, BYTE* buffer, std::size_t bytes)
{
    if (std::fread(buffer, 1, bytes, state.file) != bytes) return kPcdReadError;
    state.position += static_cast<long long>(bytes);
    return kPcdOk;
}

int PcdReadSector(PcdLoadState& state)
{
    return PcdRead(state, state.sector, sizeof state.sector);
}

BOOL PcdGetSize(const std::string& path, int& width, int& height)
{
    width = k4BaseWidth;
    height = k4BaseHeight;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return FALSE;
    char signature[kSignatureBytes];
    const bool read = std::fseek(file, kInfoSector * kPcdSectorBytes, SEEK_SET) == 0 &&
                      std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    std::fclose(file);
    return read && std::memcmp(signature, kSignature, kSignatureBytes) == 0 ? TRUE : FALSE;
}

BOOL PcdLoad(CImage& image, const std::string& path, int alphaMode, int step)
{
    PcdLoadState state;
    const int error = Load(state, image, path, alphaMode, step);
    if (state.file) std::fclose(state.file);
    if (error == kPcdOk) return TRUE;
    ReportError(state, error);
    return FALSE;
}
