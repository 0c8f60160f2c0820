#include "platform/testing/RawCameraFile.h"

namespace {

enum FieldType
{
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
};

struct Field
{
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // or the offset of the values
};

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

} // namespace

std::string RawCameraFile(int width, int height, const RawPixel& pixel)
{
    const std::string make("Fotopiazza", 11);
    const std::string model("Test camera", 12);
    const std::string uniqueModel("Fotopiazza Test camera", 23);
    constexpr std::uint32_t kFields = 17;
    constexpr std::uint32_t kDirectory = 8;
    constexpr std::uint32_t kValues = kDirectory + 2 + kFields * 12 + 4;

    // The values that do not fit a field, after the directory; then the pixels.
    std::string values;
    const auto place = [&values](const std::string& bytes) {
        const std::uint32_t at = kValues + static_cast<std::uint32_t>(values.size());
        values += bytes;
        if (values.size() % 2) values += '\0';
        return at;
    };
    std::string bits;
    for (int i = 0; i < 3; ++i)
        Put16(bits, 16);
    const std::uint32_t bitsAt = place(bits);
    std::string neutral; // the white balance as shot: none, so the file's colours are the picture's
    for (int i = 0; i < 6; ++i)
        Put32(neutral, 1);
    const std::uint32_t neutralAt = place(neutral);
    const std::uint32_t makeAt = place(make);
    const std::uint32_t modelAt = place(model);
    const std::uint32_t uniqueAt = place(uniqueModel);
    const std::uint32_t pixelsAt = kValues + static_cast<std::uint32_t>(values.size());
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);

    const Field fields[kFields] = {
        {254, kLong, 1, 0}, // a full-resolution picture
        {256, kLong, 1, w},
        {257, kLong, 1, h},
        {258, kShort, 3, bitsAt},
        {259, kShort, 1, 1},     // no compression
        {262, kShort, 1, 34892}, // linear raw
        {271, kAscii, std::uint32_t(make.size()), makeAt},
        {272, kAscii, std::uint32_t(model.size()), modelAt},
        {273, kLong, 1, pixelsAt},
        {277, kShort, 1, 3},
        {278, kLong, 1, h},
        {279, kLong, 1, w * h * 6},
        {284, kShort, 1, 1},
        {50706, kByte, 4, 0x00000101}, // DNG version 1.1
        {50708, kAscii, std::uint32_t(uniqueModel.size()), uniqueAt},
        {50717, kLong, 1, 65535}, // white level
        {50728, kRational, 3, neutralAt},
    };
    std::string out = "II*";
    out += '\0';
    Put32(out, kDirectory);
    Put16(out, kFields);
    for (const Field& f : fields) {
        Put16(out, f.tag);
        Put16(out, f.type);
        Put32(out, f.count);
        if (f.type == kShort && f.count == 1) {
            Put16(out, f.value);
            Put16(out, 0);
        } else {
            Put32(out, f.value);
        }
    }
    Put32(out, 0);
    out += values;

    std::uint16_t rgb[3];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixel(x, y, rgb);
            for (std::uint16_t v : rgb)
                Put16(out, v);
        }
    return out;
}

std::string QuadrantRawFile(int width, int height)
{
    return RawCameraFile(width, height, [width, height](int x, int y, std::uint16_t rgb[3]) {
        const bool topLeft = x < width / 2 && y < height / 2;
        rgb[0] = topLeft ? 60000 : 2000;
        rgb[1] = topLeft ? 60000 : 2000;
        rgb[2] = topLeft ? 60000 : 30000;
    });
}
