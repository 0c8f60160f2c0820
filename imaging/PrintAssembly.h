#pragma once
// The print's photo, background and frame brought together a strip at a time, while the photo is still
// being read: the photo's colour work starts on the rows already read, a strip of the print takes the photo
// as soon as the rows it reads are ready, and the frame follows on each strip that has its photo. Every
// pixel gets what the steps one after another give it; only the order in which the pixels are done differs.
#include "imaging/Image.h"
#include "imaging/IplLut.h"
#include "imaging/RowSpans.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class CLayoutPhoto;

class PrintAssembly
{
public:
    // The layers: the photo placed at scale, the frame (premultiplied, the print's size) over the whole
    // print. background draws the background (or white) into the print again, should the photo fail or be
    // made anew after a strip was placed.
    PrintAssembly(const CLayoutPhoto& layout, CImage& print, CImage& photo, CImage& work,
                  CImage& frameOnPrint, float scale, std::function<void()> background);
    PrintAssembly(const PrintAssembly&) = delete;
    PrintAssembly& operator=(const PrintAssembly&) = delete;

    // The layer tasks tell when they are done. ReadPhoto runs read (false: no photo on the print) on the
    // calling thread and passes on the photo's rows as they are read; it returns what read returned.
    void BackgroundDone();
    void FrameDone(bool haveFrame);
    bool ReadPhoto(const std::function<bool()>& read);

    // The assembly's own task: returns once the photo (when it has pixels) and the frame are on every row
    // of the print. Then the photo and the frame may go.
    void Run();

private:
    // A strip of the print: rows or columns, whichever follows the photo's rows more closely.
    struct Band
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool needsPhoto = false; // reads rows of the placed image's ROI ...
        int from = 0, to = 0;    // ... from..to
        bool placed = false, framed = false;
    };

    // What the layers have told, under m_mutex.
    struct State
    {
        int generation = 0; // the photo's pixels made anew start a generation
        RowSpans rowsRead;  // of the photo's pixels, counted from its top
        bool photoDone = false, havePhoto = false;
        bool backgroundDone = false;
        bool frameDone = false, haveFrame = false;
        bool operator==(const State&) const = default;
    };

    // The reader's side, on the reading thread.
    void Released(const CImage& image);
    void RowsRead(const CImage& image, int rows, int height);
    void SpanRead(const CImage& image, int first, int end, int height);
    void PhotoDone(bool havePhoto);

    // The assembly's steps, on its own thread, outside the lock.
    void Begin();
    void BuildTransform(AffineMatrix& matrix) const;
    CImage& Placed();
    void Colour(int first, int end);
    bool PhotoRowsReady(const Band& band) const;
    void FindBands();
    std::vector<Band> Strips(bool columns);
    void PlaceBands(bool final);
    void FrameBands();
    template <typename Test, typename Mark, typename Work>
    void ForEachRun(const Test& test, const Mark& mark, const Work& work);
    bool AnyPlaced() const;
    void Restart();

    const CLayoutPhoto& m_layout;
    CImage& m_print;
    CImage& m_photo;
    CImage& m_work;
    CImage& m_frame;
    const float m_scale;
    const std::function<void()> m_background;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_shared;
    bool m_busy = false; // the assembly may be at the photo's pixels

    // The assembly's own.
    State m_seen;
    int m_photoGeneration = 0;
    bool m_begun = false; // the photo's crop, working image and placement are set
    RowSpans m_coloured;  // photo rows, from its top, made ready
    bool m_alpha = false; // premultiplied, and composited whole once read
    bool m_twist = false, m_contrast = false;
    ColorMatrix m_matrix{};
    CIplLut m_lut, m_identity;
    int m_cropX = 0, m_cropY = 0, m_cropWidth = 0, m_cropHeight = 0;
    AffineMatrix m_pixelMatrix{};
    bool m_bandsFound = false;
    bool m_spoiled = false; // bands were placed from pixels that are gone
    std::vector<Band> m_bands;
};
