#pragma once
// The line reader of the TGA, PCX and BMP readers: one file line at a time into a line buffer of palette
// indices or B, G, R(, A) pixels. The status is 0 while all is well, otherwise a condition of the format.
#include "imaging/RowConverters.h"
#include "platform/win/WinTypes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class CImage;

struct ReaderFileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// The loaders' file, closed on every path.
using ReaderFile = std::unique_ptr<std::FILE, ReaderFileCloser>;

constexpr WORD kLineReadError = 4; // the file shows a read error

class CLineReader
{
public:
    // endOfFile: the format's status for a file at its end.
    CLineReader(std::FILE* file, WORD endOfFile) : m_file(file), m_nEndOfFile(endOfFile) {}
    virtual ~CLineReader() = default;
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    virtual WORD ReadLine(BYTE* buffer, int count) = 0;
    virtual WORD Begin() { return m_nStatus; }
    virtual WORD End() { return m_nStatus; }
    virtual WORD GetStatus();

protected:
    std::FILE* m_file;
    WORD m_nStatus = 0;

private:
    WORD m_nEndOfFile;
};

// How the loaders keep their lines.
struct LineLayout
{
    int fileWidth = 0;              // pixels of a file line
    int step = 1;                   // every step-th pixel and line is kept
    bool topDown = false;           // the file's first line is the picture's top line
    RowConverter convert = nullptr; // line buffer to image row
    const BYTE* palette = nullptr;
    WORD endOfPicture = 0;                 // a status that ends the pixel data early but lawfully; 0 none
    const char* progressCaption = nullptr; // null: no progress calls
    std::function<void(BYTE*)> prepare;    // runs on each kept line before it is converted
};

// Reads the image's rows, one kept line each, step - 1 further lines dropped after each; false when a line
// ends with a status other than 0 and the lawful end of the picture.
bool ReadImageLines(CLineReader& reader, CImage& image, BYTE* buffer, const LineLayout& layout);

// How the three loaders open and close: the file opened for reading as raw bytes (missing, when set, is the
// warning for a file that does not open), read(file, image, alpha mode, step, created) run with a step of at
// least 1, the file closed. A file that ends or fails inside its pixels is not read: an image made for a read
// that then failed is destroyed again, so that no picture with blank rows is handed on.
using PictureRead = bool (*)(std::FILE* file, CImage& image, int alphaMode, int step, bool& created);
BOOL LoadPicture(CImage& image, const std::string& path, int alphaMode, int step, const char* missing,
                 PictureRead read);

// The same rule for every loader: four channels for alpha mode 2, or for mode 1 on 32-bit pixels.
inline bool WantsAlpha(int alphaMode, int bitsPerPixel)
{
    return alphaMode == 2 || (alphaMode == 1 && bitsPerPixel == 32);
}
