/*
 * Runs a format's line reader over an image, each kept file line going through a buffer and the
 * converter into its row, while LoadPicture wraps such a read with opening, closing and clean-up.
 */
#include "imaging/LineReader.h"

#include "imaging/Image.h"
#include "imaging/ImageProgress.h"
#include "imaging/ImageWarning.h"

#include <algorithm>

WORD CLineReader::GetStatus()
{
    // Tested first, so a read error is not taken for the end of the file.
    if (std::ferror(m_file))
        m_nStatus = kLineReadError;
    else if (std::feof(m_file))
        m_nStatus = m_nEndOfFile;
    return m_nStatus;
}

bool ReadImageLines(CLineReader& reader, CImage& image, BYTE* buffer, const LineLayout& layout)
{
    const int height = image.GetHeight();
    if (layout.progressCaption) ImageProgressHook(0, height, layout.progressCaption);
    const auto lawful = [&](WORD status) {
        return status == 0 || (layout.endOfPicture && status == layout.endOfPicture);
    };
    for (int k = 0; k < height; ++k) {
        if (!lawful(reader.ReadLine(buffer, layout.fileWidth))) return false;
        if (layout.prepare) layout.prepare(buffer);
        BYTE* row = image.GetRow(layout.topDown ? height - 1 - k : k);
        layout.convert(buffer, row, layout.palette, layout.fileWidth, image.GetRowBytes(), layout.step, 0, 0,
                       0);
        if (layout.progressCaption) ImageProgressHook(k, height, nullptr);
        for (int dropped = 1; dropped < layout.step; ++dropped)
            if (!lawful(reader.ReadLine(buffer, layout.fileWidth))) return false;
    }
    return true;
}

BOOL LoadPicture(CImage& image, const std::string& path, int alphaMode, int step, const char* missing,
                 PictureRead read)
{
    ReaderFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (missing) img_warning("%s", missing);
        return FALSE;
    }
    bool created = false;
    const bool done = read(file.get(), image, alphaMode, std::max(step, 1), created);
    // A read that fails before setting created leaves the caller's image undestroyed.
    if (!done && created) image.Destroy();
    return done ? TRUE : FALSE;
}
