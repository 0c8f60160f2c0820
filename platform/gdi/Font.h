#pragma once
// CFont: a font made from a LOGFONT and drawn by Qt. Text is measured and drawn without kerning or shaping,
// as GDI does (the advance sum), and the Windows core families resolve to their metric-compatible free
// families so that captions keep their size and place.
#include "platform/gdi/GdiTypes.h"

#include <QFont>
#include <optional>
#include <string>

class CDC;

class CFont
{
public:
    CFont() = default;
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // FALSE when the record cannot be used or no QGuiApplication is running (Qt's fonts need one). lfWidth,
    // lfOrientation, the character set, precisions, quality and pitch are kept in the record but do not
    // change the face.
    BOOL CreateFontIndirect(const LOGFONT* pLogFont);
    // lfHeight in tenths of a point, turned into a character height at the vertical resolution of pDC (96
    // dots per inch without one, as on the screen).
    BOOL CreatePointFontIndirect(const LOGFONT* pLogFont, const CDC* pDC = nullptr);
    BOOL DeleteObject();

    // The record as created (after the point conversion); FALSE when no font is held.
    BOOL GetLogFont(LOGFONT* pLogFont) const;
    const void* GetSafeHandle() const { return m_qfont ? this : nullptr; }

    // The Qt face; only valid while a font is held.
    const QFont& QtFont() const { return *m_qfont; }

private:
    LOGFONT m_logFont;
    std::optional<QFont> m_qfont;
};

// The family Qt is asked for: the name itself when installed, else its metric-compatible twin (Arial, Times
// New Roman, Courier New), else the name, left to Qt's own fallback.
QString ResolveFontFamily(const std::string& faceName);
// The other way round: the name a caption stores for an installed family, "Arial" for its free twin and so
// on, so that layouts keep the names they were made with.
std::string CaptionFamilyName(const std::string& installedFamily);
