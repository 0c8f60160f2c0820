#pragma once
// How far a picture reader has come, for work that starts on the rows already read while the rest is still
// being read. The reports are made on the reading thread; whoever wants them listens on that thread.
#include <functional>

class CImage;

// While one is alive, its thread reports to it: released(image) before an image's pixels are freed or made
// anew (the rows reported before are gone), and, from a reader, read(image, rows, height) once the
// picture's first rows from its top (the image's last rows, the image being bottom-up) hold their final
// values. A reader that reads parts of the picture side by side may tell more: span(image, first, end,
// height) once the picture's rows first..end - 1 from its top hold theirs; read still follows for every
// row. Other images' reports are the listener's to ignore.
class RowsReadListener
{
public:
    using Released = std::function<void(const CImage&)>;
    using Read = std::function<void(const CImage&, int rows, int height)>;
    using Span = std::function<void(const CImage&, int first, int end, int height)>;

    RowsReadListener(Released released, Read read, Span span = {});
    ~RowsReadListener();
    RowsReadListener(const RowsReadListener&) = delete;
    RowsReadListener& operator=(const RowsReadListener&) = delete;

private:
    friend void ReportImageReleased(const CImage& image);
    friend void ReportRowsRead(const CImage& image, int rows, int height);
    void ReportRowSpanRead(const CImage& image, int first, int end, int height);
    friend void ReportRowSpanRead(const CImage& image, int first, int end, int height);
    Released m_released;
    Read m_read;
    Span m_span;
    RowsReadListener* m_previous;
};

// For the images and the readers; nothing happens without a listener on the thread.
void ReportImageReleased(const CImage& image);
void ReportRowsRead(const CImage& image, int rows, int height);
void ReportRowSpanRead(const CImage& image, int first, int end, int height);
