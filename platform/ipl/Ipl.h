#pragma once
// The operations of the station's image library. Each reads the source's region of interest (ROI) and writes
// the target's; where the two differ in size the operation works on the common bottom-left part, except the
// resamplers and the warp, which map one ROI onto the other. All channels, alpha included, are processed as
// plain channels unless an operation says otherwise. Operations on 8-bit images only set IPL_StsBadArg for
// anything else and leave the target as it was. Large images are processed in parallel over rows; the result
// never depends on the number of threads.
#include "platform/ipl/IplError.h"
#include "platform/ipl/IplImage.h"

constexpr int IPL_INTER_NN = 0;
constexpr int IPL_INTER_LINEAR = 1;
constexpr int IPL_INTER_CUBIC = 2;

constexpr int IPL_COMPOSITE_OVER = 0;

// Threads for the row-parallel operations: 0 (the default) uses every core, 1 runs on the calling thread
// only.
void iplSetNumThreads(int nThreads);
int iplGetNumThreads();

// While it lives, the operations asked for on the constructing thread run on that thread alone, whatever
// iplSetNumThreads says: for callers that already keep every core busy with work of their own, where the
// library's threads would only queue behind them.
class IplOnThisThread
{
public:
    IplOnThisThread();
    ~IplOnThisThread();
    IplOnThisThread(const IplOnThisThread&) = delete;
    IplOnThisThread& operator=(const IplOnThisThread&) = delete;

private:
    bool m_was;
};

// Every channel of the ROI (only the channel of interest, when set) becomes fillValue.
void iplSet(IplImage* image, int fillValue);
void iplSetFP(IplImage* image, float fillValue);

// Copies the ROI; with a channel of interest on either image only that channel (the other image's COI, or the
// same channel number, names the channel on the other side). Without one the channel counts must match.
void iplCopy(const IplImage* src, IplImage* dst);

// flipAxis 0 exchanges top and bottom rows, 1 left and right, -1 both. src may be dst.
void iplMirror(const IplImage* src, IplImage* dst, int flipAxis);

// Each colour channel times alpha / 255, rounded: alphaValue -1 takes the image's alpha channel, 0..255 a
// constant.
void iplPreMultiplyAlpha(IplImage* image, int alphaValue);

// A over B into dst (dst may be B). Alpha comes from alphaImageA (one channel) when given, else from A's
// alpha channel. Premultiplied: A + B x (255 - a) / 255; otherwise (A x a + B x (255 - a)) / 255. A dst alpha
// channel gets a + aB x (255 - a) / 255, aB being 255 when B has no alpha.
void iplAlphaComposite(const IplImage* srcA, const IplImage* srcB, IplImage* dst, int compositeType,
                       const IplImage* alphaImageA, bool premulAlpha);

// Lookup table of the contrast stretch and the histogram: value[i] belongs to key[i] <= x < key[i + 1].
struct IplLUT
{
    int num = 0; // number of keys; num - 1 values
    int* key = nullptr;
    int* value = nullptr;
    int factor = 0;
    int interpolateType = 0; // 0: lookup without interpolation
};

// Each channel through its own table (lut[c] for channel c); results saturate to 0..255, inputs outside the
// keys pass unchanged. src may be dst.
void iplContrastStretch(const IplImage* src, IplImage* dst, IplLUT** lut);

// Per-channel histograms of the ROI: lut[c]->value[i] counts key[i] <= x < key[i + 1]. One table pointer per
// channel; null ones are skipped.
void iplComputeHisto(const IplImage* src, IplLUT** lut);

// Colour twist in fixed point: entries are data[4r + c] / 2^scalingValue; a pixel (B, G, R, A) as a column
// vector (A = 255 for three channels) becomes the matrix times it, rounded and saturated to 0..255.
struct IplColorTwist
{
    int data[16];
    int scalingValue;
};
IplColorTwist* iplCreateColorTwist(const int data[16], int scalingValue);
void iplApplyColorTwist(const IplImage* src, IplImage* dst, const IplColorTwist* twist);
void iplDeleteColorTwist(IplColorTwist* twist);
// The twist and then the contrast stretch of its result (lut: one table per channel of dst), in one pass:
// the same bytes as iplApplyColorTwist and iplContrastStretch of dst in turn.
void iplApplyColorTwistStretch(const IplImage* src, IplImage* dst, const IplColorTwist* twist, IplLUT** lut);

// Stretches the source ROI onto the target ROI, pixel centres aligned. IPL_INTER_LINEAR or IPL_INTER_CUBIC.
void iplResize(const IplImage* src, IplImage* dst, int interpolate);
// The same for reductions: the kernel widens with the reduction factor, so fine detail averages out instead
// of aliasing.
void iplDecimate(const IplImage* src, IplImage* dst, int interpolate);

// Affine warp: source pixel (x, y) lands at (c[0][0] x + c[0][1] y + c[0][2], c[1][0] x + c[1][1] y +
// c[1][2]), coordinates continuous from the image's corner (a pixel's centre is at +0.5). A target pixel in
// its ROI is written when its centre maps back inside the source ROI; others keep their values. IPL_INTER_NN
// or IPL_INTER_LINEAR. A non-finite or singular matrix draws nothing.
void iplWarpAffine(const IplImage* src, IplImage* dst, const double coeffs[2][3], int interpolate);
// The warp of dst's ROI columns firstColumn..firstColumn + columns - 1 only: the pixels the whole warp gives
// there, for a target made part by part.
void iplWarpAffineColumns(const IplImage* src, IplImage* dst, const double coeffs[2][3], int interpolate,
                          int firstColumn, int columns);
// The rows of src's ROI (first..last, counted in the ROI) that iplWarpAffine may read for those columns of
// dst's ROI: the rows their pixel centres map to, a row more each way; false when it reads none.
bool iplWarpAffineSourceRows(const IplImage* src, const IplImage* dst, const double coeffs[2][3],
                             int firstColumn, int columns, int* first, int* last);
// Counter-clockwise turn by angle degrees about the origin (rows counted upward), then the shift; multiples
// of 90 degrees use exact matrices.
void iplRotate(const IplImage* src, IplImage* dst, double angle, double xShift, double yShift,
               int interpolate);
