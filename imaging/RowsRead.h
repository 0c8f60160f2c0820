#pragma once
// How far a picture reader has come, for work that starts on the rows already read while the rest is still
// being read. The reports are made on the reading thread; whoever wants them listens on that thread.
#include <functional>

class CImage;

// While one is alive, its thread reports to it: released(image) before an image's pixels are freed or made
// anew (the rows reported before are gone), and, from a reader, read(image, rows, height) once the
// picture's first rows from its top (the image's last rows, the image being bottom-up) hold their final
// values. Other images' reports are the listener's to ignore.
class RowsReadListener
{
public:
    using Released = std::function<void(const CImage&)>;
    using Read = std::function<void(const CImage&, int rows, int height)>;

    RowsReadListener(Released released, Read read);
    ~RowsReadListener();
    RowsReadListener(const RowsReadListener&) = delete;
    RowsReadListener& operator=(const RowsReadListener&) = delete;

private:
    friend void ReportImageReleased(const CImage& image);
    friend void ReportRowsRead(const CImage& image, int rows, int height);
    Released m_released;
    Read m_read;
    RowsReadListener* m_previous;
};

// For the images and the readers; nothing happens without a listener on the thread.
void ReportImageReleased(const CImage& image);
void ReportRowsRead(const CImage& image, int rows, int height);
