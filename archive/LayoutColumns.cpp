/*
 * Handles the shared layout columns in three ways: binding them to a recordset, filling them from
 * a layout photo, and reading them by column name. The reads go from a static table of names and
 * member pointers through a hash index to the member of the object at hand. The three ways keep
 * separate lists, so a new column needs a member, a line in ExchangeLayout, one in CopyLayoutFrom
 * and an entry in the table of its type. CLayoutSet binds the same members in a list of its own,
 * which must be extended as well.
 */
#include "archive/LayoutColumns.h"

#include "imaging/LayoutPhoto.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace {

// Pairs a column name, written without brackets, with a pointer to member. The pointer belongs to
// no object, so one table serves every LayoutColumns.
template <typename T> struct Column
{
    const char* name;
    T LayoutColumns::*member;
};

// A photo list reads every column of every row by name: the names are looked up in a table made once.
template <typename T> using ColumnIndex = std::unordered_map<std::string_view, T LayoutColumns::*>;

// Turns a table into its index; the array length N is deduced, so an added entry needs no count.
// The keys are views of the names and copy no text, so the names must outlive the index; the
// string literals used here last for the whole program. Of two entries with the same name, emplace
// keeps the first.
template <typename T, size_t N> ColumnIndex<T> IndexOf(const Column<T> (&columns)[N])
{
    ColumnIndex<T> index;
    for (const Column<T>& c : columns)
        index.emplace(c.name, c.member);
    return index;
}

// Gives the member pointer for a name, which the caller applies to its own object. The match is
// exact in case and length: "ZOOM" is found, while "zoom" and "[ZOOM]" raise the exception.
template <typename T> T LayoutColumns::*Find(const ColumnIndex<T>& index, const char* name)
{
    const auto it = index.find(name);
    // Tested before the entry is used, since end() has no member to give. The message carries the
    // name asked for.
    if (it == index.end()) throw std::out_of_range(std::string("no layout column ") + name);
    return it->second;
}

} // namespace

void LayoutColumns::ExchangeLayout(CFieldExchange* pFX)
{
    // The exchange object decides what a call does with its member, so this one list serves both
    // loading a row and storing it. The RFX function must fit the type of the member.
    RFX_Text(pFX, "[FG_IMAGE_NAME]", m_FG_IMAGE_NAME);
    RFX_Text(pFX, "[BG_IMAGE_NAME]", m_BG_IMAGE_NAME);
    RFX_Text(pFX, "[ICON_IMAGE_NAME]", m_ICON_IMAGE_NAME);
    RFX_Single(pFX, "[ASPECT_RATIO]", m_ASPECT_RATIO);
    RFX_Long(pFX, "[IMAGEX]", m_IMAGEX);
    RFX_Long(pFX, "[IMAGEY]", m_IMAGEY);
    RFX_Long(pFX, "[CROPLEFT]", m_CROPLEFT);
    RFX_Long(pFX, "[CROPTOP]", m_CROPTOP);
    RFX_Long(pFX, "[CROPRIGHT]", m_CROPRIGHT);
    RFX_Long(pFX, "[CROPBOTTOM]", m_CROPBOTTOM);
    RFX_Long(pFX, "[ZOOM]", m_ZOOM);
    RFX_Long(pFX, "[ROTATION]", m_ROTATION);
    RFX_Long(pFX, "[RED]", m_RED);
    RFX_Long(pFX, "[GREEN]", m_GREEN);
    RFX_Long(pFX, "[BLUE]", m_BLUE);
    RFX_Long(pFX, "[CONTRAST]", m_CONTRAST);
    RFX_Long(pFX, "[BRIGHTNESS]", m_BRIGHTNESS);
    RFX_Long(pFX, "[SATURATION]", m_SATURATION);
    RFX_Long(pFX, "[ICONX]", m_ICONX);
    RFX_Long(pFX, "[ICONY]", m_ICONY);
    RFX_Long(pFX, "[ICONZOOM]", m_ICONZOOM);
    RFX_Long(pFX, "[ICONROTATION]", m_ICONROTATION);
    RFX_Text(pFX, "[TEXT]", m_TEXT);
    RFX_Long(pFX, "[TEXTX]", m_TEXTX);
    RFX_Long(pFX, "[TEXTY]", m_TEXTY);
    RFX_Long(pFX, "[TEXTZOOM]", m_TEXTZOOM);
    RFX_Long(pFX, "[TEXTROTATION]", m_TEXTROTATION);
    RFX_Long(pFX, "[TEXTALIGN]", m_TEXTALIGN);
    RFX_Long(pFX, "[TEXTCOLOR]", m_TEXTCOLOR);
    RFX_Long(pFX, "[FONTSTYLE]", m_FONTSTYLE);
    RFX_Text(pFX, "[FONTNAME]", m_FONTNAME);
}

// Changes the members only. The row follows when the call stands between Edit and Update, as in
// CFotoSet::SaveLayout; the columns a derived set adds are left alone.
void LayoutColumns::CopyLayoutFrom(const CLayoutPhoto& layout)
{
    m_FG_IMAGE_NAME = layout.m_strFgImageName;
    m_BG_IMAGE_NAME = layout.m_strBgImageName;
    m_ICON_IMAGE_NAME = layout.m_strIconImageName;
    m_ASPECT_RATIO = layout.m_fAspectRatio;
    m_IMAGEX = layout.m_nImageX;
    m_IMAGEY = layout.m_nImageY;
    m_CROPLEFT = layout.m_nCropLeft;
    m_CROPTOP = layout.m_nCropTop;
    m_CROPRIGHT = layout.m_nCropRight;
    m_CROPBOTTOM = layout.m_nCropBottom;
    m_ZOOM = layout.m_nZoom;
    m_ROTATION = layout.m_nRotation;
    m_RED = layout.m_nRed;
    m_GREEN = layout.m_nGreen;
    m_BLUE = layout.m_nBlue;
    m_CONTRAST = layout.m_nContrast;
    m_BRIGHTNESS = layout.m_nBrightness;
    m_SATURATION = layout.m_nSaturation;
    m_ICONX = layout.m_nIconX;
    m_ICONY = layout.m_nIconY;
    m_ICONZOOM = layout.m_nIconZoom;
    m_ICONROTATION = layout.m_nIconRotation;
    m_TEXT = layout.m_strText;
    m_TEXTX = layout.m_nTextX;
    m_TEXTY = layout.m_nTextY;
    m_TEXTZOOM = layout.m_nTextZoom;
    m_TEXTROTATION = layout.m_nTextRotation;
    m_TEXTALIGN = layout.m_nTextAlign;
    // The column is a signed LONG, hence the cast; a colour of 0xFFFFFF is stored as 16777215 and
    // stays positive.
    m_TEXTCOLOR = static_cast<LONG>(layout.m_crTextColor);
    m_FONTSTYLE = layout.m_nFontStyle;
    m_FONTNAME = layout.m_strFontName;
}

std::string LayoutColumns::GetText(const char* column) const
{
    static const Column<std::string> kTexts[] = {{"FG_IMAGE_NAME", &LayoutColumns::m_FG_IMAGE_NAME},
                                                 {"BG_IMAGE_NAME", &LayoutColumns::m_BG_IMAGE_NAME},
                                                 {"ICON_IMAGE_NAME", &LayoutColumns::m_ICON_IMAGE_NAME},
                                                 {"TEXT", &LayoutColumns::m_TEXT},
                                                 {"FONTNAME", &LayoutColumns::m_FONTNAME}};
    // Built on the first call and only read afterwards; C++ guards this first initialization when
    // several threads arrive together. It holds no row values, so it never needs renewing when the
    // set moves.
    static const auto kIndex = IndexOf(kTexts);
    // For "TEXT", Find gives &LayoutColumns::m_TEXT, and this->* reads that member of the current
    // object.
    return this->*Find(kIndex, column);
}

long LayoutColumns::GetLong(const char* column) const
{
    // Holds the LONG columns only. The type of a column decides which getter knows it, so
    // GetLong("TEXT") raises the exception although the column exists. CFotoSet tries its own
    // names first and comes here for the rest.
    static const Column<LONG> kLongs[] = {{"IMAGEX", &LayoutColumns::m_IMAGEX},
                                          {"IMAGEY", &LayoutColumns::m_IMAGEY},
                                          {"CROPLEFT", &LayoutColumns::m_CROPLEFT},
                                          {"CROPTOP", &LayoutColumns::m_CROPTOP},
                                          {"CROPRIGHT", &LayoutColumns::m_CROPRIGHT},
                                          {"CROPBOTTOM", &LayoutColumns::m_CROPBOTTOM},
                                          {"ZOOM", &LayoutColumns::m_ZOOM},
                                          {"ROTATION", &LayoutColumns::m_ROTATION},
                                          {"RED", &LayoutColumns::m_RED},
                                          {"GREEN", &LayoutColumns::m_GREEN},
                                          {"BLUE", &LayoutColumns::m_BLUE},
                                          {"CONTRAST", &LayoutColumns::m_CONTRAST},
                                          {"BRIGHTNESS", &LayoutColumns::m_BRIGHTNESS},
                                          {"SATURATION", &LayoutColumns::m_SATURATION},
                                          {"ICONX", &LayoutColumns::m_ICONX},
                                          {"ICONY", &LayoutColumns::m_ICONY},
                                          {"ICONZOOM", &LayoutColumns::m_ICONZOOM},
                                          {"ICONROTATION", &LayoutColumns::m_ICONROTATION},
                                          {"TEXTX", &LayoutColumns::m_TEXTX},
                                          {"TEXTY", &LayoutColumns::m_TEXTY},
                                          {"TEXTZOOM", &LayoutColumns::m_TEXTZOOM},
                                          {"TEXTROTATION", &LayoutColumns::m_TEXTROTATION},
                                          {"TEXTALIGN", &LayoutColumns::m_TEXTALIGN},
                                          {"TEXTCOLOR", &LayoutColumns::m_TEXTCOLOR},
                                          {"FONTSTYLE", &LayoutColumns::m_FONTSTYLE}};
    static const auto kIndex = IndexOf(kLongs);
    return this->*Find(kIndex, column);
}

float LayoutColumns::GetSingle(const char* column) const
{
    // A table of one entry, so that an unknown name fails here in the same way as in the other two
    // getters.
    static const Column<float> kSingles[] = {{"ASPECT_RATIO", &LayoutColumns::m_ASPECT_RATIO}};
    static const auto kIndex = IndexOf(kSingles);
    return this->*Find(kIndex, column);
}
