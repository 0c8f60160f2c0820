#include "imaging/PreviewTrailer.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/ImageWarning.h"
#include "imaging/JpegFile.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kMagic1 = 0x162FA927;
constexpr std::uint32_t kMagic2 = 0xC53E9B71;
constexpr off_t kHeaderSize = 8;                            // width, height
constexpr off_t kFooterSize = 12;                           // the magics and the length
constexpr off_t kMinRecord = kHeaderSize + 4 + kFooterSize; // the smallest stream is SOI, EOI
constexpr int kPreviewQuality = 90;
constexpr unsigned kMaxReduction = 8; // the JPEG reader reduces by 8 at most

std::uint32_t Le32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

void PutLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAt(int fd, void* buffer, size_t size, off_t offset)
{
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

off_t FileSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// The bytes of a file from base up to a limit, counted from base, read through a window so that a walk over a
// whole picture costs few reads.
class FileBytes
{
public:
    FileBytes(int fd, off_t base, off_t limit) : m_fd(fd), m_base(base), m_limit(limit) {}

    bool At(off_t at, BYTE& b)
    {
        if (at < 0 || at >= m_limit) return false;
        if (at < m_start || at >= m_start + m_filled) {
            const size_t want = static_cast<size_t>(std::min<off_t>(sizeof m_window, m_limit - at));
            ssize_t n;
            do
                n = ::pread(m_fd, m_window, want, m_base + at);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return false;
            m_start = at;
            m_filled = n;
        }
        b = m_window[at - m_start];
        return true;
    }

private:
    int m_fd;
    off_t m_base;
    off_t m_limit;
    off_t m_start = 0;
    off_t m_filled = 0;
    BYTE m_window[65536];
};

enum class WalkEnd
{
    FirstScan,  // stopped where the first scan's data begins
    EndOfImage, // just past the end-of-image marker
    InScanData, // the bytes ran out inside scan data
    Broken,     // anything else: not a JPEG structure, or the bytes ran out inside a segment
};

// Walks a JPEG stream from just past its start-of-image marker: marker segments by their lengths, and the
// entropy-coded data of each scan, in which a 0xFF is followed by 0 (a stuffed byte), a restart marker or
// another 0xFF, up to the next marker. `at` ends where the walk stopped: past the end-of-image marker, at the
// start of the first scan's data, at the end of the bytes, or at the marker that broke the structure.
template <typename Bytes> WalkEnd WalkJpeg(Bytes& bytes, bool stopAtFirstScan, off_t& at)
{
    at = 2;
    for (;;) {
        const off_t markerAt = at;
        const auto broken = [&] {
            at = markerAt;
            return WalkEnd::Broken;
        };
        BYTE b;
        if (!bytes.At(at, b) || b != 0xFF) return broken();
        do
            if (!bytes.At(++at, b)) return broken();
        while (b == 0xFF);
        ++at;
        const BYTE marker = b;
        if (marker == 0xD9) return WalkEnd::EndOfImage;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        BYTE hi;
        BYTE lo;
        if (marker == 0xD8 || marker == 0x00 || !bytes.At(at, hi) || !bytes.At(at + 1, lo)) return broken();
        const off_t length = (hi << 8) | lo;
        if (length < 2 || !bytes.At(at + length - 1, b)) return broken();
        at += length;
        if (marker != 0xDA) continue;
        if (stopAtFirstScan) return WalkEnd::FirstScan;
        for (;;) {
            if (!bytes.At(at, b)) return WalkEnd::InScanData;
            if (b != 0xFF) {
                ++at;
                continue;
            }
            BYTE next;
            if (!bytes.At(at + 1, next)) return WalkEnd::InScanData;
            if (next == 0xFF)
                ++at;
            else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                at += 2;
            else
                break;
        }
    }
}

// TRUE when no data of the JPEG picture lies past the record's width and height: the walk over the whole file
// stops at the picture's end-of-image marker before the record, or, for a picture cut short, at the record's
// own start-of-image marker, which cannot continue a picture. Reads the whole file, so only cutting a trailer
// uses it.
bool PictureEndsBefore(int fd, off_t recordStart)
{
    const off_t size = FileSize(fd);
    FileBytes bytes(fd, 0, size);
    off_t at;
    WalkJpeg(bytes, false, at);
    return at <= recordStart + kHeaderSize;
}

bool IsJpegPicture(int fd)
{
    BYTE magic[2];
    return ReadAt(fd, magic, sizeof magic, 0) && magic[0] == 0xFF && magic[1] == 0xD8;
}

struct Trailer
{
    off_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    off_t JpegStart() const { return start + kHeaderSize; }
    size_t JpegSize() const { return length - kHeaderSize - kFooterSize; }
};

// The file's trailer when it can be trusted; its stream is never read whole here. The last twelve bytes only
// claim one: the length has to leave some of the picture before the record (a card can hold a damaged file),
// the record's size has to be one an image holds, and the record's stream has to begin and end as a JPEG
// does. In a JPEG picture the record must begin past the start of the picture's scan data, where the
// start-of-image marker that the record's stream opens with cannot occur; a picture of any other kind (a
// resource frame) has no structure to check the length against, so its record's stream must be one whole
// JPEG.
std::optional<Trailer> FindTrailer(int fd)
{
    const off_t size = FileSize(fd);
    if (size <= kMinRecord) return std::nullopt;
    BYTE footer[kFooterSize];
    if (!ReadAt(fd, footer, sizeof footer, size - kFooterSize) || Le32(footer) != kMagic1 ||
        Le32(footer + 4) != kMagic2)
        return std::nullopt;
    Trailer t;
    t.length = Le32(footer + 8);
    if (t.length < kMinRecord || t.length >= size) return std::nullopt;
    t.start = size - t.length;

    BYTE header[kHeaderSize + 2];
    BYTE eoi[2];
    if (!ReadAt(fd, header, sizeof header, t.start) ||
        !ReadAt(fd, eoi, sizeof eoi, size - kFooterSize - static_cast<off_t>(sizeof eoi)))
        return std::nullopt;
    t.width = Le32(header);
    t.height = Le32(header + 4);
    if (!IsPictureSize(t.width, t.height) || header[8] != 0xFF || header[9] != 0xD8 || eoi[0] != 0xFF ||
        eoi[1] != 0xD9)
        return std::nullopt;

    if (IsJpegPicture(fd)) {
        FileBytes bytes(fd, 0, size);
        off_t scan;
        if (WalkJpeg(bytes, true, scan) == WalkEnd::FirstScan)
            return scan <= t.start ? std::optional<Trailer>(t) : std::nullopt;
    }
    FileBytes stream(fd, t.JpegStart(), static_cast<off_t>(t.JpegSize()));
    off_t end;
    if (WalkJpeg(stream, false, end) != WalkEnd::EndOfImage || end != static_cast<off_t>(t.JpegSize()))
        return std::nullopt;
    return t;
}

// Cuts a trailer that does not decode off the file, when the file still ends with that same trailer and the
// cut leaves the whole picture. A file that cannot be opened for writing keeps it.
void CutTrailer(const std::string& path, const Trailer& damaged)
{
    const Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX) != 0) return;
    const std::optional<Trailer> now = FindTrailer(fd.Get());
    if (!now || now->start != damaged.start || now->length != damaged.length) return;
    if (IsJpegPicture(fd.Get()) && !PictureEndsBefore(fd.Get(), now->start)) return;
    if (::ftruncate(fd.Get(), now->start) == 0) ::fsync(fd.Get());
}

// The image as a JPEG stream in memory; empty when it does not encode.
std::string EncodePreview(const CImage& image)
{
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream = ::open_memstream(&buffer, &size);
    if (!stream) return {};
    const BOOL encoded = WriteJpeg(image, stream, kPreviewQuality);
    const bool closed = std::fclose(stream) == 0;
    std::string jpeg = encoded && closed && buffer ? std::string(buffer, size) : std::string();
    std::free(buffer);
    return jpeg;
}

} // namespace

BOOL AppendPreview(const CImage& image, const std::string& path)
{
    const Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (fd.Get() < 0) {
        img_warning("Can't open file %s\n", path.c_str());
        return FALSE;
    }
    const std::string jpeg = EncodePreview(image);
    if (jpeg.empty()) return FALSE;

    // The whole record goes out in one append under the file's lock, so that two stations filling a shared
    // resource folder never interleave their records.
    std::string record;
    record.reserve(jpeg.size() + kHeaderSize + kFooterSize);
    PutLe32(record, static_cast<std::uint32_t>(image.GetWidth()));
    PutLe32(record, static_cast<std::uint32_t>(image.GetHeight()));
    record += jpeg;
    PutLe32(record, kMagic1);
    PutLe32(record, kMagic2);
    PutLe32(record, static_cast<std::uint32_t>(record.size() + 4));

    if (::flock(fd.Get(), LOCK_EX) != 0) return FALSE;
    const off_t before = FileSize(fd.Get());
    if (before < 0) return FALSE;
    // A short write (a full disk) is taken back; a crash halfway leaves bytes without the closing fields,
    // which read as no trailer.
    if (!fp::WriteAll(fd.Get(), record.data(), record.size()) || ::fsync(fd.Get()) != 0) {
        if (::ftruncate(fd.Get(), before) == 0) ::fsync(fd.Get());
        return FALSE;
    }
    return TRUE;
}

std::int64_t PictureSizeBeforeTrailer(int fd)
{
    // Shared, so that an append or a cut of another thread is seen whole or not at all.
    ::flock(fd, LOCK_SH);
    const std::optional<Trailer> trailer = FindTrailer(fd);
    ::flock(fd, LOCK_UN);
    return trailer ? std::int64_t(trailer->start) : -1;
}

BOOL LoadPreview(CImage& image, const std::string& path, int alphaMode, int nMaxSide)
{
    std::optional<Trailer> trailer;
    std::string jpeg;
    {
        const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.Get() < 0) {
            img_warning("Can't open file %s\n", path.c_str());
            return FALSE;
        }
        ::flock(fd.Get(), LOCK_SH);
        trailer = FindTrailer(fd.Get());
        if (!trailer) return FALSE;
        jpeg.resize(trailer->JpegSize());
        if (!ReadAt(fd.Get(), jpeg.data(), jpeg.size(), trailer->JpegStart())) return FALSE;
    }

    unsigned c = 1;
    const auto maxSide = static_cast<unsigned>(nMaxSide);
    while (c < kMaxReduction && (maxSide < trailer->width / c || maxSide < trailer->height / c))
        c *= 2;

    std::FILE* stream = ::fmemopen(jpeg.data(), jpeg.size(), "rb");
    const BOOL decoded = stream && ReadJpeg(image, stream, alphaMode, static_cast<int>(c));
    if (stream) std::fclose(stream);
    if (decoded) return TRUE;
    CutTrailer(path, *trailer);
    return FALSE;
}
