/*
 * Writes a fixed set of pictures and texts below a folder. Write names the files and supplies
 * small paint functions; WritePicture runs one over all the pixels and saves the result as JPEG,
 * WriteFrame supplies the paint for frames, and WriteText handles the text files. A failure does
 * not stop the run: the remaining files are still tried, and the final result is false.
 */
#include "resources/starter/ResourceTree.h"

#include "imaging/Image.h"
#include "imaging/JpegFile.h"
#include "platform/win/Files.h"

#include <cstdlib>
#include <functional>

namespace resource_tree {

namespace {

// Quality 100 keeps flat areas, and the alpha of the four-component files, within a step or two.
constexpr int kQuality = 100;

struct Pixel
{
    Colour colour;
    BYTE alpha;
};

// The alpha that paint returns is used only when alpha is true.
bool WritePicture(const std::string& path, int width, int height, bool alpha,
                  const std::function<Pixel(int x, int yFromTop)>& paint)
{
    CImage image;
    if (!image.Create(width, height, alpha ? TRUE : FALSE)) return false;
    const int channels = image.GetChannels();
    for (int y = 0; y < height; ++y) {
        // paint counts y from the top but the image's rows count from the bottom: at height 300, y
        // = 0 goes to row 299.
        BYTE* row = image.GetRow(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const Pixel p = paint(x, y);
            BYTE* px = row + x * channels;
            px[0] = p.colour.b;
            px[1] = p.colour.g;
            px[2] = p.colour.r;
            if (alpha) px[3] = p.alpha;
        }
    }
    const size_t slash = path.rfind('/');
    // The folder has to exist before the save, and a failure to make it skips the save. The path
    // must contain a slash for the folder part to be cut off.
    return fp::MakeFolders(path.substr(0, slash)) && SaveJpeg(image, path, kQuality);
}

bool WriteFrame(const std::string& path, int width, int height, Colour colour)
{
    return WritePicture(path, width, height, true, [=](int x, int y) {
        // Distance to the nearest side, 0 on the outermost pixels. With the present sizes 0 to 29
        // is border, 30 to 44 is band, and from 45 on the picture is clear.
        const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
        if (edge < kFrameBorder) return Pixel{colour, 255};
        if (edge < kFrameBorder + kFrameBand) return Pixel{{255, 255, 255}, kFrameBandAlpha};
        return Pixel{{0, 0, 0}, 0};
    });
}

bool WriteText(const std::string& path, const std::string& content)
{
    const size_t slash = path.rfind('/');
    return fp::MakeFolders(path.substr(0, slash)) && fp::WriteFileAtomic(path, content);
}

} // namespace

bool Write(const std::string& folder)
{
    const int c = kIconSide / 2;
    bool ok = WriteFrame(folder + kFrameBlue, kFrameWidth, kFrameHeight, kFrameColour);
    // Width and height are swapped for portrait. The call stands before ok, here and below,
    // because && would otherwise skip the writing after an earlier failure.
    ok = WriteFrame(folder + kFrameGold, kFrameHeight, kFrameWidth, kGold) && ok;
    ok = WritePicture(folder + kIconSun, kIconSide, kIconSide, true,
                      [c](int x, int y) {
                          // The centre lies between pixels 63 and 64; adding a half puts them at
                          // -0.5 and 0.5, which keeps the disc symmetrical.
                          const double dx = x + 0.5 - c, dy = y + 0.5 - c;
                          return dx * dx + dy * dy < kIconRadius * kIconRadius ? Pixel{kSunColour, 255}
                                                                               : Pixel{{0, 0, 0}, 0};
                      }) &&
         ok;
    ok = WritePicture(folder + kIconHeart, kIconSide, kIconSide, true,
                      [c](int x, int y) {
                          // Summing the two distances instead of squaring them gives a diamond;
                          // its widest row, y = 64, runs from x = 9 to 119.
                          const bool inside = std::abs(x - c) + std::abs(y - c) < kIconRadius;
                          return inside ? Pixel{{40, 20, 220}, 255} : Pixel{{0, 0, 0}, 0};
                      }) &&
         ok;
    ok = WritePicture(folder + kBackgroundBlue, 274, 200, false,
                      [](int, int) {
                          return Pixel{kBackgroundColour, 255};
                      }) &&
         ok;
    ok = WritePicture(folder + kBackgroundShaded, 274, 200, false,
                      [](int, int y) {
                          // Over the 200 rows v falls from 255 to 156 and red from 227 to 178, so
                          // both fit a byte. A picture taller than 512 rows would wrap v.
                          const BYTE v = static_cast<BYTE>(255 - y / 2);
                          return Pixel{{v, 240, static_cast<BYTE>(v / 2 + 100)}, 255};
                      }) &&
         ok;
    ok = WriteText(folder + kTextGreeting, "Tanti auguri!\r\nALIGN=CENTER\r\n") && ok;
    ok = WriteText(folder + kTextDate, "Foto del %d/%m/%Y\r\nALIGN=RIGHT\r\n") && ok;
    // The cells meet at x = 68; 137 does not halve evenly, so the right one is 69 wide.
    ok = WriteText(folder + kLayoutTwo, "(0,0)-(68,50)\r\n(68,0)-(137,50)\r\n") && ok;
    ok = WriteText(folder + kLayoutFour,
                   "(0,0)-(68,50)\r\n(68,0)-(137,50)\r\n(0,50)-(68,100)\r\n(68,50)-(137,100)\r\n") &&
         ok;
    return ok;
}

} // namespace resource_tree
