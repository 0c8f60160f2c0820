// CImage::AttachDIB: a packed DIB (from a scanner's native transfer) into the station's layout.
#include "imaging/Image.h"

#include <bit>
#include <cstring>

namespace {

// One colour field of a 16- or 32-bit pixel, scaled to 8 bits.
struct Field
{
    DWORD mask = 0;
    int shift = 0;
    DWORD max = 0;

    // A mask of 0x7C00 gives shift 10 and max 31, so a field value of 16 scales to 16 * 255 / 31 =
    // 131 and 31 scales to 255. A zero mask leaves max at 0, which makes Of return 0 instead of
    // dividing by zero.
    explicit Field(DWORD m) : mask(m)
    {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    BYTE Of(DWORD pixel) const { return max ? BYTE(((pixel & mask) >> shift) * 255 / max) : 0; }
};

// A view into the caller's block: the pointers own nothing and hold only as long as that block
// does. Parse sets header and bits last, so they are usable only after it returns true.
struct Dib
{
    const BITMAPINFOHEADER* header = nullptr;
    const RGBQUAD* palette = nullptr;
    DWORD paletteEntries = 0;
    // In the order red, green, blue; ConvertRow writes its output bytes the other way round.
    DWORD masks[3] = {};
    const BYTE* bits = nullptr;
    std::size_t stride = 0;
};

DWORD ReadDword(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Every offset is checked against nBytes: a scanner source hands over what it likes.
bool Parse(const BITMAPINFO* info, std::size_t nBytes, Dib& dib)
{
    if (!info || nBytes < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height, which marks a top-down DIB, is refused, so the rows that follow are
    // bottom-up.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > nBytes || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    const int bpp = h.biBitCount;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    const bool fields = h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    if (!(paletted || bpp == 16 || bpp == 24 || bpp == 32) || (h.biCompression != BI_RGB && !fields))
        return false;
    const BYTE* base = reinterpret_cast<const BYTE*>(info);
    std::size_t offset = h.biSize;
    if (fields) {
        // The three masks follow a 40-byte header and sit inside the larger ones.
        constexpr std::size_t kMasksEnd = sizeof(BITMAPINFOHEADER) + 12;
        if (h.biSize == sizeof(BITMAPINFOHEADER)) offset = kMasksEnd;
        // A header larger than 40 bytes must reach byte 52 to contain all three masks; then the
        // palette or pixels start at biSize.
        if (offset < kMasksEnd || offset > nBytes) return false;
        for (int i = 0; i < 3; ++i)
            dib.masks[i] = ReadDword(base + sizeof(BITMAPINFOHEADER) + 4 * i);
    } else if (bpp == 16) {
        dib.masks[0] = 0x7C00;
        dib.masks[1] = 0x03E0;
        dib.masks[2] = 0x001F;
    } else if (bpp == 32) {
        dib.masks[0] = 0xFF0000;
        dib.masks[1] = 0x00FF00;
        dib.masks[2] = 0x0000FF;
    }
    if (paletted) {
        const DWORD full = DWORD(1) << bpp;
        // A colour count of zero, or one not below the full table, means the full table: 16
        // entries at 4 bits, 256 at 8.
        dib.paletteEntries = h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
        if (offset + dib.paletteEntries * sizeof(RGBQUAD) > nBytes) return false;
        dib.palette = reinterpret_cast<const RGBQUAD*>(base + offset);
        offset += dib.paletteEntries * sizeof(RGBQUAD);
    }
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    dib.stride = (std::size_t(h.biWidth) * bpp + 31) / 32 * 4;
    // The offset test comes first because the unsigned subtraction would wrap otherwise. Dividing
    // the remaining bytes by the stride avoids a stride * height product that could overflow.
    if (offset > nBytes || (nBytes - offset) / dib.stride < std::size_t(h.biHeight)) return false;
    dib.header = &h;
    dib.bits = base + offset;
    return true;
}

void ConvertRow(const Dib& dib, const BYTE* in, BYTE* out, int width)
{
    const int bpp = dib.header->biBitCount;
    if (bpp == 24) {
        std::memcpy(out, in, std::size_t(width) * 3);
        return;
    }
    const Field red(dib.masks[0]), green(dib.masks[1]), blue(dib.masks[2]);
    for (int x = 0; x < width; ++x, out += 3) {
        if (bpp <= 8) {
            const int perByte = 8 / bpp;
            // The leftmost pixel sits in the highest bits of its byte: at 4 bits, x = 0 shifts by
            // 4 and x = 1 by 0, and the mask keeps the low 4 bits.
            const int index = (in[x / perByte] >> (8 - bpp * (x % perByte + 1))) & ((1 << bpp) - 1);
            // A palette may be shorter than the index range; an index past its end becomes black
            // rather than a read beyond the table.
            const RGBQUAD c = DWORD(index) < dib.paletteEntries ? dib.palette[index] : RGBQUAD{0, 0, 0, 0};
            out[0] = c.rgbBlue;
            out[1] = c.rgbGreen;
            out[2] = c.rgbRed;
            continue;
        }
        const DWORD pixel = bpp == 16 ? DWORD(in[2 * x] | in[2 * x + 1] << 8) : ReadDword(in + 4 * x);
        out[0] = blue.Of(pixel);
        out[1] = green.Of(pixel);
        out[2] = red.Of(pixel);
    }
}

} // namespace

// Returns 0 on failure, 1 when the pixels were converted into the image's own memory, and 2 when
// the image refers to the caller's pixels. After 2 the block must outlive the image's use of it.
// Only 24-bit data can be attached, as its layout already matches; other depths are copied even if
// bCopy is FALSE. The old image is destroyed first, so a failed parse does not bring it back.
int CImage::AttachDIB(BITMAPINFO* pDib, std::size_t nBytes, BOOL bCopy)
{
    Destroy();
    Dib dib;
    if (!Parse(pDib, nBytes, dib)) return 0;
    const int width = dib.header->biWidth;
    const int height = dib.header->biHeight;
    if (!bCopy && dib.header->biBitCount == 24) {
        m_pIplImage = iplCreateImageHeader(3, 0, IPL_DEPTH_8U, "RGB", "BGR", IPL_DATA_ORDER_PIXEL,
                                           IPL_ORIGIN_BL, IPL_ALIGN_DWORD, width, height, &m_roi, int(m_nId));
        if (!m_pIplImage) return 0;
        m_pIplImage->imageData = const_cast<BYTE*>(dib.bits);
        m_pIplImage->imageSize = std::int64_t(m_pIplImage->widthStep) * height;
        // Only the header was allocated here; the pixels still belong to the caller, so the mask
        // names the header alone.
        m_nFreeMask = IPL_IMAGE_HEADER;
        ResetROI(0);
        m_bitmapInfo.Fill(*m_pIplImage);
        // Normalised units take the height as 1, so a 300 by 200 image is 1.5 wide.
        m_fAspect = float(width) / float(height);
        m_fNormHeight = 1.0f;
        return 2;
    }
    // The fourth byte of a 32-bit DIB is unused, not alpha: the copy has three channels.
    if (!Create(width, height, FALSE, FALSE, 0)) return 0;
    for (int y = 0; y < height; ++y)
        ConvertRow(dib, dib.bits + dib.stride * y, GetRow(y), width);
    return 1;
}
