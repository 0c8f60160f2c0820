#include "platform/gdi/Font.h"

#include "platform/gdi/DC.h"
#include "platform/win/Files.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

namespace {

struct MetricTwin
{
    const char* windowsFamily;
    const char* freeFamily;
};

constexpr MetricTwin kMetricTwins[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Windows' MulDiv: the product without overflow, the quotient rounded half away from zero.
LONG MulDiv(LONG a, LONG b, LONG c)
{
    return static_cast<LONG>(std::llround(static_cast<double>(a) * b / c));
}

QFont::Weight WeightOf(LONG lfWeight)
{
    if (lfWeight <= FW_DONTCARE) return QFont::Normal;
    return static_cast<QFont::Weight>(std::min<LONG>(std::max<LONG>(lfWeight, 100), 900));
}

// GDI's character height is the em; a positive height is the cell (ascent + descent), scaled to the em it
// needs.
int EmPixels(const QFont& probe, LONG lfHeight)
{
    if (lfHeight < 0) return -lfHeight;
    if (lfHeight == 0) return 1; // GDI would pick a default size; a zero-height font has nothing to show here
    QFont atHeight = probe;
    atHeight.setPixelSize(lfHeight);
    const QFontMetricsF metrics(atHeight);
    const double cell = metrics.ascent() + metrics.descent();
    return cell > 0 ? std::max(1, static_cast<int>(std::lround(double(lfHeight) * lfHeight / cell)))
                    : lfHeight;
}

// Whether the family is installed. Asking the font database goes to the font configuration each time, under
// the database's lock; the process adds no fonts of its own, so each name is asked once.
bool HasFamily(const std::string& family)
{
    static std::mutex mutex;
    static std::map<std::string, bool>* known = new std::map<std::string, bool>;
    const std::lock_guard lock(mutex);
    const auto found = known->find(family);
    if (found != known->end()) return found->second;
    const bool has = QFontDatabase::hasFamily(QString::fromUtf8(family.c_str()));
    known->emplace(family, has);
    return has;
}

// A face asked for by family and style in one word ("ArialBold") that is not installed under that name: the
// family in bold.
bool SplitBoldSuffix(const std::string& faceName, std::string& family)
{
    constexpr std::string_view kBold = "Bold";
    if (faceName.size() <= kBold.size() || HasFamily(faceName)) return false;
    const std::string suffix = faceName.substr(faceName.size() - kBold.size());
    if (!fp::EqualsNoCase(suffix, std::string(kBold))) return false;
    family = faceName.substr(0, faceName.size() - kBold.size());
    while (!family.empty() && family.back() == ' ')
        family.pop_back();
    return !family.empty();
}

} // namespace

QString ResolveFontFamily(const std::string& faceName)
{
    const QString family = QString::fromUtf8(faceName.c_str());
    if (HasFamily(faceName)) return family;
    for (const MetricTwin& twin : kMetricTwins) {
        if (fp::EqualsNoCase(faceName, twin.windowsFamily)) return QString::fromLatin1(twin.freeFamily);
    }
    return family;
}

std::string CaptionFamilyName(const std::string& installedFamily)
{
    for (const MetricTwin& twin : kMetricTwins) {
        if (fp::EqualsNoCase(installedFamily, twin.freeFamily)) return twin.windowsFamily;
    }
    return installedFamily;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* pLogFont)
{
    if (pLogFont == nullptr || qGuiApp == nullptr || pLogFont->lfHeight == std::numeric_limits<LONG>::min())
        return FALSE;
    DeleteObject();
    m_logFont = *pLogFont;
    m_logFont.lfFaceName[LF_FACESIZE - 1] = '\0';

    std::string family = m_logFont.lfFaceName;
    QFont::Weight weight = WeightOf(m_logFont.lfWeight);
    if (SplitBoldSuffix(m_logFont.lfFaceName, family)) weight = std::max(weight, QFont::Bold);
    QFont font(ResolveFontFamily(family));
    font.setWeight(weight);
    font.setItalic(m_logFont.lfItalic != 0);
    font.setUnderline(m_logFont.lfUnderline != 0);
    font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferAntialias));
    font.setPixelSize(EmPixels(font, m_logFont.lfHeight));
    m_qfont = font;
    return TRUE;
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* pLogFont, const CDC* pDC)
{
    if (pLogFont == nullptr) return FALSE;
    LOGFONT logFont = *pLogFont;
    const LONG dpi = pDC != nullptr ? pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    logFont.lfHeight = -std::abs(MulDiv(dpi, logFont.lfHeight, 720));
    return CreateFontIndirect(&logFont);
}

BOOL CFont::DeleteObject()
{
    if (!m_qfont) return FALSE;
    m_qfont.reset();
    return TRUE;
}

BOOL CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!m_qfont || pLogFont == nullptr) return FALSE;
    *pLogFont = m_logFont;
    return TRUE;
}
