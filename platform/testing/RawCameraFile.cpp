/*
 * Builds TIFF-structured raw files in memory, byte by byte and little-endian. The public functions
 * describe a picture as directories of fields plus a block of pixels, and TiffFile::Bytes turns
 * that into a file in two passes: it first works out where each directory, value and pixel block
 * will lie, then writes them in that same order. Fields that point at pixels or at another
 * directory name it by its index, so the order in which directories are added matters.
 */
#include "platform/testing/RawCameraFile.h"

#include <vector>

namespace {

enum FieldType
{
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
};

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string Shorts(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned v : values)
        Put16(out, v);
    return out;
}

std::string Longs(std::initializer_list<std::uint32_t> values)
{
    std::string out;
    for (std::uint32_t v : values)
        Put32(out, v);
    return out;
}

// A little-endian TIFF file: directories in order after the header, then the values that do not fit a
// field, then each directory's pixels.
class TiffFile
{
public:
    // One 12-byte directory entry. The count is in elements of the type, not bytes: three shorts
    // have count 3 and 6 bytes of values. When one of the two indices below is not negative, an
    // offset is written in place of the values, which stay empty.
    struct Field
    {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::string values;
        int pixelsOf = -1;    // the offset of that directory's pixels
        int directoryOf = -1; // the offset of that directory
    };
    struct Directory
    {
        // TIFF wants the tags ascending, and Bytes writes the fields as they stand without sorting
        // them.
        std::vector<Field> fields; // by tag
        std::string pixels;
    };

    std::vector<Directory> directories;

    std::string Bytes() const
    {
        std::vector<std::uint32_t> directoryAt;
        // The header takes 8 bytes: the byte order, the number 42 and the offset of the first
        // directory.
        std::uint32_t at = 8;
        for (const Directory& d : directories) {
            directoryAt.push_back(at);
            // A directory is a 2-byte field count, 12 bytes a field and a 4-byte link to the next
            // one. The 17 fields of RawCameraFile make 2 + 204 + 4 = 210 bytes, so its values
            // start at 218.
            at += 2 + 12 * std::uint32_t(d.fields.size()) + 4;
        }
        std::string values;
        std::vector<std::vector<std::uint32_t>> valueAt(directories.size());
        for (std::size_t i = 0; i < directories.size(); ++i)
            for (const Field& f : directories[i].fields) {
                // Fields whose values fit into the entry get an offset too, although it is not
                // used, so that valueAt[i][k] keeps matching fields[k].
                valueAt[i].push_back(at + std::uint32_t(values.size()));
                // Longer values are padded to an even length because TIFF offsets must be even: an
                // 11-byte text takes 12 bytes here.
                if (f.values.size() > 4)
                    values += f.values + (f.values.size() % 2 ? std::string(1, '\0') : "");
            }
        std::vector<std::uint32_t> pixelsAt;
        std::uint32_t pixels = at + std::uint32_t(values.size());
        for (const Directory& d : directories) {
            pixelsAt.push_back(pixels);
            pixels += std::uint32_t(d.pixels.size());
        }

        // The star is byte 42 and makes the 16-bit number 42 with the zero after it. That zero is
        // added separately because a string literal would end at it.
        std::string out = "II*";
        out += '\0';
        Put32(out, 8);
        for (std::size_t i = 0; i < directories.size(); ++i) {
            const Directory& d = directories[i];
            Put16(out, unsigned(d.fields.size()));
            for (std::size_t k = 0; k < d.fields.size(); ++k) {
                const Field& f = d.fields[k];
                Put16(out, f.tag);
                Put16(out, f.type);
                Put32(out, f.count);
                // The last four bytes of an entry hold either an offset or, when they fit, the
                // values themselves, filled up with zeros on the right.
                if (f.pixelsOf >= 0)
                    Put32(out, pixelsAt[std::size_t(f.pixelsOf)]);
                else if (f.directoryOf >= 0)
                    Put32(out, directoryAt[std::size_t(f.directoryOf)]);
                else if (f.values.size() > 4)
                    Put32(out, valueAt[i][k]);
                else
                    out += f.values + std::string(4 - f.values.size(), '\0');
            }
            Put32(out, 0); // no next directory: a raw one is reached as a sub-directory
        }
        out += values;
        for (const Directory& d : directories)
            out += d.pixels;
        return out;
    }
};

using Field = TiffFile::Field;

// An ASCII field counts its closing zero, so the counts in the field tables are the text's length
// plus one: "Test camera" has 11 characters and count 12. A changed text needs a changed count.
std::string Text(const char* text)
{
    return std::string(text) + '\0';
}

// The fields of a linear raw picture; its pixels are directory `self`'s.
std::vector<Field> RawFields(int width, int height, int self, bool dngTags)
{
    const auto w = std::uint32_t(width);
    const auto h = std::uint32_t(height);
    std::vector<Field> fields = {
        {254, kLong, 1, Longs({0})}, // a full-resolution picture
        {256, kLong, 1, Longs({w})},
        {257, kLong, 1, Longs({h})},
        {258, kShort, 3, Shorts({16, 16, 16})},
        {259, kShort, 1, Shorts({1})},     // no compression
        {262, kShort, 1, Shorts({34892})}, // linear raw
    };
    if (dngTags) {
        fields.push_back({271, kAscii, 11, Text("Fotopiazza")});
        fields.push_back({272, kAscii, 12, Text("Test camera")});
    }
    // The picture is a single strip: one offset here, all rows in 278 and all bytes in 279.
    fields.push_back({273, kLong, 1, {}, self});
    fields.push_back({277, kShort, 1, Shorts({3})});
    fields.push_back({278, kLong, 1, Longs({h})});
    // Three 16-bit samples are 6 bytes a pixel, so 4 by 2 pixels give 48. This must agree with
    // what RawPixels produces.
    fields.push_back({279, kLong, 1, Longs({w * h * 6})});
    fields.push_back({284, kShort, 1, Shorts({1})});
    if (dngTags) {
        fields.push_back({50706, kByte, 4, std::string("\x01\x01\x00\x00", 4)}); // DNG version 1.1
        fields.push_back({50708, kAscii, 23, Text("Fotopiazza Test camera")});
        fields.push_back({50717, kLong, 1, Longs({65535})}); // white level
        // The white balance as shot: none, so the file's colours are the picture's.
        fields.push_back({50728, kRational, 3, Longs({1, 1, 1, 1, 1, 1})});
    }
    return fields;
}

// Goes row by row from the top. The array is reused without being cleared, so the callback has to
// set all three samples at each call.
std::string RawPixels(int width, int height, const RawPixel& pixel)
{
    std::string out;
    std::uint16_t rgb[3];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixel(x, y, rgb);
            for (std::uint16_t v : rgb)
                Put16(out, v);
        }
    return out;
}

} // namespace

std::string RawCameraFile(int width, int height, const RawPixel& pixel)
{
    TiffFile file;
    file.directories.push_back({RawFields(width, height, 0, true), RawPixels(width, height, pixel)});
    return file.Bytes();
}

std::string QuadrantRawFile(int width, int height)
{
    return RawCameraFile(width, height, [width, height](int x, int y, std::uint16_t rgb[3]) {
        // The halves are rounded down: with a width of 5, columns 0 and 1 count as left.
        const bool topLeft = x < width / 2 && y < height / 2;
        rgb[0] = topLeft ? 60000 : 2000;
        rgb[1] = topLeft ? 60000 : 2000;
        rgb[2] = topLeft ? 60000 : 30000;
    });
}

// The preview is added first and the raw picture second, and the field tables rely on it: 273 of
// the preview refers to pixels 0, its 330 to directory 1, and the raw fields are made for index 1.
std::string RawFileWithPreview(int width, int height, int previewWidth, int previewHeight, bool rawCut)
{
    const auto pw = std::uint32_t(previewWidth);
    const auto ph = std::uint32_t(previewHeight);
    TiffFile file;
    TiffFile::Directory preview;
    preview.fields = {
        {254, kLong, 1, Longs({1})}, // a reduced picture
        {256, kLong, 1, Longs({pw})},
        {257, kLong, 1, Longs({ph})},
        {258, kShort, 3, Shorts({8, 8, 8})},
        {259, kShort, 1, Shorts({1})},
        {262, kShort, 1, Shorts({2})}, // RGB
        {271, kAscii, 11, Text("Fotopiazza")},
        {272, kAscii, 12, Text("Test camera")},
        {273, kLong, 1, {}, 0},
        {277, kShort, 1, Shorts({3})},
        {278, kLong, 1, Longs({ph})},
        {279, kLong, 1, Longs({pw * ph * 3})},
        {284, kShort, 1, Shorts({1})},
        {330, kLong, 1, {}, -1, 1}, // the raw picture's directory
        {50706, kByte, 4, std::string("\x01\x01\x00\x00", 4)},
        {50708, kAscii, 23, Text("Fotopiazza Test camera")},
        {50728, kRational, 3, Longs({1, 1, 1, 1, 1, 1})},
    };
    preview.pixels.assign(std::size_t(pw) * ph * 3, '\x80');
    file.directories.push_back(preview);
    std::vector<Field> raw = RawFields(width, height, 1, false);
    // Without the DNG tags RawFields returns 11 fields, so this position is the end, where the
    // highest tag belongs. Another field in that list would shift it.
    raw.insert(raw.begin() + 11, {50717, kLong, 1, Longs({65535})});
    file.directories.push_back({raw, RawPixels(width, height, [](int, int, std::uint16_t rgb[3]) {
                                    rgb[0] = rgb[1] = rgb[2] = 30000;
                                })});
    std::string bytes = file.Bytes();
    // Pixel blocks are written last and in directory order, so the raw pixels end the file and
    // cutting off their size leaves the directories, values and preview whole.
    if (rawCut) bytes.resize(bytes.size() - file.directories[1].pixels.size());
    return bytes;
}
