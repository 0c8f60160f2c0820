#include "imaging/PrintAssembly.h"

#include "imaging/GainCurve.h"
#include "imaging/LayoutPhoto.h"
#include "imaging/RowsRead.h"
#include "platform/ipl/Ipl.h"

#include <algorithm>
#include <utility>

namespace {

// Rows of the photo read, and rows or columns of a strip of the print, taken together while the photo is
// read: few enough to follow the reader closely, enough to share among the image library's threads.
constexpr int kBandRows = 64;

} // namespace

PrintAssembly::PrintAssembly(const CLayoutPhoto& layout, CImage& print, CImage& photo, CImage& work,
                             CImage& frameOnPrint, float scale, std::function<void()> background)
    : m_layout(layout), m_print(print), m_photo(photo), m_work(work), m_frame(frameOnPrint), m_scale(scale),
      m_background(std::move(background))
{
}

void PrintAssembly::BackgroundDone()
{
    std::lock_guard lock(m_mutex);
    m_shared.backgroundDone = true;
    m_changed.notify_all();
}

void PrintAssembly::FrameDone(bool haveFrame)
{
    std::lock_guard lock(m_mutex);
    m_shared.frameDone = true;
    m_shared.haveFrame = haveFrame;
    m_changed.notify_all();
}

bool PrintAssembly::ReadPhoto(const std::function<bool()>& read)
{
    bool have = false;
    try {
        const RowsReadListener listener(
            [this](const CImage& image) { Released(image); },
            [this](const CImage& image, int rows, int height) { RowsRead(image, rows, height); },
            [this](const CImage& image, int first, int end, int height) {
                SpanRead(image, first, end, height);
            });
        have = read();
    } catch (...) {
        PhotoDone(false);
        throw;
    }
    PhotoDone(have);
    return have;
}

void PrintAssembly::PhotoDone(bool havePhoto)
{
    std::lock_guard lock(m_mutex);
    m_shared.photoDone = true;
    m_shared.havePhoto = havePhoto;
    m_changed.notify_all();
}

void PrintAssembly::Released(const CImage& image)
{
    if (&image != &m_photo) return;
    std::unique_lock lock(m_mutex);
    ++m_shared.generation;
    m_shared.rowsRead.Clear();
    m_changed.notify_all();
    // The pixels go once the assembly has let go of them.
    m_changed.wait(lock, [&] { return !m_busy; });
}

void PrintAssembly::RowsRead(const CImage& image, int rows, int height)
{
    if (&image != &m_photo || (rows % kBandRows != 0 && rows != height)) return;
    std::lock_guard lock(m_mutex);
    m_shared.rowsRead.Add(0, rows);
    m_changed.notify_all();
}

void PrintAssembly::SpanRead(const CImage& image, int first, int end, int height)
{
    if (&image != &m_photo || first < 0 || end > height) return;
    std::lock_guard lock(m_mutex);
    m_shared.rowsRead.Add(first, end);
    // The assembly is woken once a band's worth of rows has come.
    if (first / kBandRows != end / kBandRows) m_changed.notify_all();
}

void PrintAssembly::Run()
{
    struct Idle
    {
        PrintAssembly& assembly;
        ~Idle()
        {
            std::lock_guard lock(assembly.m_mutex);
            assembly.m_busy = false;
            assembly.m_changed.notify_all();
        }
    } idle{*this};
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_busy = false;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !(m_shared == m_seen); });
            m_seen = m_shared;
            m_busy = true;
        }
        const bool final = m_seen.photoDone && m_seen.backgroundDone && m_seen.frameDone;
        if (m_seen.generation != m_photoGeneration) {
            // The photo's pixels were made anew: the bands are found again, so what was placed goes at the
            // end.
            m_spoiled = m_spoiled || AnyPlaced();
            m_photoGeneration = m_seen.generation;
            m_begun = false;
            m_bandsFound = false;
        }
        if (m_seen.photoDone && !m_seen.havePhoto && m_begun) {
            // A photo that failed part way is left out, as one never read.
            m_spoiled = m_spoiled || AnyPlaced();
            m_begun = false;
            m_bandsFound = false;
        }
        if (final && m_spoiled) Restart();
        RowSpans rows;
        if (!m_seen.photoDone)
            rows = m_seen.rowsRead;
        else if (m_seen.havePhoto)
            rows.Add(0, m_photo.GetHeight());
        if (!rows.Empty() && !m_begun) Begin();
        if (m_begun)
            for (const auto& [first, end] : rows.Less(m_coloured))
                Colour(first, end);
        if (m_seen.backgroundDone && !m_spoiled) {
            if (!m_bandsFound) FindBands();
            if (m_bandsFound) PlaceBands(final);
        }
        if (m_seen.frameDone && !m_spoiled) FrameBands();
        if (final) return;
    }
}

void PrintAssembly::Begin()
{
    // 4. Preparation: the crop first, so colour work runs only over it.
    m_alpha = m_photo.HasAlpha() != 0;
    CFRect crop(m_layout.m_nCropLeft / 1000.0f, m_layout.m_nCropTop / 1000.0f,
                m_layout.m_nCropRight / 1000.0f, m_layout.m_nCropBottom / 1000.0f);
    crop.Normalize();
    m_photo.SetROIFromCrop(0, crop);
    const RECT roi = m_photo.GetROIRect();
    m_cropX = roi.left;
    m_cropY = roi.top;
    m_cropWidth = roi.right - roi.left;
    m_cropHeight = roi.bottom - roi.top;

    const CLayoutPhoto& l = m_layout;
    m_twist = l.m_nRed || l.m_nGreen || l.m_nBlue || l.m_nSaturation || l.m_nBrightness;
    m_contrast = l.m_nContrast != 0;
    if (m_twist)
        ColorAdjustmentMatrix(l.m_nRed, l.m_nGreen, l.m_nBlue, l.m_nSaturation, l.m_nBrightness, m_matrix);
    if (m_contrast) FillContrastLut((l.m_nContrast / 100.0f + 1) / 2, m_lut);
    // A photo with alpha is composited whole (the composite resets its region), so its crop is copied into
    // the working image too: the print crops as the edit page's preview does. Without a working image the
    // photo is placed as it is. The colour work writes every row of the working image before it is placed.
    m_work.Destroy();
    if (m_twist || m_contrast || m_alpha)
        m_work.CreateForOverwrite(m_cropWidth, m_cropHeight, m_alpha ? TRUE : FALSE);
    m_coloured.Clear();

    // 5. Placement: the crop's height becomes scale print heights, its centre lands at the photo position.
    BuildTransform(m_pixelMatrix);
    Placed().WarpMatrix(m_pixelMatrix, m_print);
    m_begun = true;
}

void PrintAssembly::BuildTransform(AffineMatrix& matrix) const
{
    CImage::BuildTransform(m_scale, m_scale, m_layout.m_nRotation / 100.0f, m_layout.m_nImageX / 1000.0f,
                           m_layout.m_nImageY / 1000.0f, matrix);
}

CImage& PrintAssembly::Placed()
{
    return m_work.IsValid() ? m_work : m_photo;
}

void PrintAssembly::Colour(int first, int end)
{
    // The photo's rows first..end - 1 from the top: image rows from..to - 1.
    const int height = m_photo.GetHeight();
    const int from = height - end, to = height - first;
    if (m_alpha && m_photo.SetROI(0, 0, from, m_photo.GetWidth(), to - from))
        iplPreMultiplyAlpha(m_photo.GetIplImage(), -1);
    const int low = std::max(from, m_cropY), high = std::min(to, m_cropY + m_cropHeight);
    if (m_work.IsValid() && low < high && m_photo.SetROI(0, m_cropX, low, m_cropWidth, high - low) &&
        m_work.SetROI(0, 0, low - m_cropY, m_cropWidth, high - low)) {
        IplLUT* luts[4] = {m_lut.GetLut(), m_lut.GetLut(), m_lut.GetLut(), m_identity.GetLut()};
        if (m_twist)
            // The stretch of the twisted colours in the same pass.
            m_photo.ApplyColorTwist(m_matrix, m_work, m_contrast ? luts : nullptr);
        else if (m_contrast)
            iplContrastStretch(m_photo.GetIplImage(), m_work.GetIplImage(), luts);
        else
            iplCopy(m_photo.GetIplImage(), m_work.GetIplImage());
    }
    m_work.ResetROI();
    m_photo.SetROI(0, m_cropX, m_cropY, m_cropWidth, m_cropHeight);
    m_coloured.Add(first, end);
}

bool PrintAssembly::PhotoRowsReady(const Band& band) const
{
    // The placed image's ROI rows from..to, counted from the photo's top.
    const int top = m_photo.GetHeight() - 1 - m_cropY;
    return m_coloured.Covers(top - band.to, top - band.from + 1);
}

std::vector<PrintAssembly::Band> PrintAssembly::Strips(bool columns)
{
    const int width = m_print.GetWidth(), height = m_print.GetHeight();
    std::vector<Band> strips;
    for (int first = 0; first < (columns ? width : height); first += kBandRows) {
        Band band = columns ? Band{first, 0, std::min(kBandRows, width - first), height}
                            : Band{0, first, width, std::min(kBandRows, height - first)};
        // A photo with alpha is composited whole once it is read: every band waits for it.
        if (m_begun)
            band.needsPhoto = m_alpha || Placed().WarpPartSource(m_pixelMatrix, m_print, band.x, band.y,
                                                                 band.width, band.height, band.from, band.to);
        strips.push_back(band);
    }
    return strips;
}

void PrintAssembly::FindBands()
{
    // Without the photo's size the bands wait; without a photo they need none.
    if (!m_begun && !m_seen.photoDone) return;
    // Rows of the print for a photo about upright, columns for one about a quarter turned: the strips that
    // wait for the fewest rows of the photo each, as the photo's rows may come in several places at once.
    std::vector<Band> rows = Strips(false);
    if (m_begun && !m_alpha) {
        std::vector<Band> columns = Strips(true);
        const auto rowsWaitedFor = [&](const std::vector<Band>& strips) {
            std::int64_t sum = 0;
            for (const Band& band : strips)
                if (band.needsPhoto) sum += std::int64_t(band.to) - band.from + 1;
            return sum;
        };
        if (rowsWaitedFor(columns) < rowsWaitedFor(rows)) rows = std::move(columns);
    }
    m_bands = std::move(rows);
    m_bandsFound = true;
}

void PrintAssembly::PlaceBands(bool final)
{
    if (final && m_begun && m_alpha) {
        AffineMatrix matrix;
        BuildTransform(matrix);
        m_work.WarpCompositeOnto(matrix, m_print);
        m_print.ResetROI();
    }
    const auto canPlace = [&](const Band& band) {
        return !band.placed && (final || !band.needsPhoto || (!m_alpha && PhotoRowsReady(band)));
    };
    ForEachRun(
        canPlace, [&](Band& band) { band.placed = true; },
        [&](int x, int y, int w, int h) {
            if (m_begun && !m_alpha) Placed().WarpPartInto(m_pixelMatrix, m_print, x, y, w, h);
        });
}

void PrintAssembly::FrameBands()
{
    // 7. Frame, over the whole print: on each band once it has its photo.
    ForEachRun([](const Band& band) { return band.placed && !band.framed; },
               [](Band& band) { band.framed = true; },
               [&](int x, int y, int w, int h) {
                   if (m_seen.haveFrame && m_frame.SetROI(0, x, y, w, h) && m_print.SetROI(0, x, y, w, h))
                       m_frame.CompositeOnto(m_print);
                   m_frame.ResetROI();
                   m_print.ResetROI();
               });
}

template <typename Test, typename Mark, typename Work>
void PrintAssembly::ForEachRun(const Test& test, const Mark& mark, const Work& work)
{
    // Neighbouring bands that pass the test are worked on as one rectangle.
    for (std::size_t i = 0; i < m_bands.size();) {
        if (!test(m_bands[i])) {
            ++i;
            continue;
        }
        const Band& first = m_bands[i];
        int x1 = first.x + first.width, y1 = first.y + first.height;
        const int x0 = first.x, y0 = first.y;
        for (; i < m_bands.size() && test(m_bands[i]); ++i) {
            x1 = std::max(x1, m_bands[i].x + m_bands[i].width);
            y1 = std::max(y1, m_bands[i].y + m_bands[i].height);
            mark(m_bands[i]);
        }
        work(x0, y0, x1 - x0, y1 - y0);
    }
}

bool PrintAssembly::AnyPlaced() const
{
    return std::any_of(m_bands.begin(), m_bands.end(), [](const Band& b) { return b.placed; });
}

void PrintAssembly::Restart()
{
    // Bands were placed from pixels that are no longer the photo's: the print starts again from its
    // background.
    m_print.ResetROI();
    m_background();
    m_spoiled = false;
    m_bandsFound = false;
}
