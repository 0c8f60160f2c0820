#pragma once
// The 31 layout columns that [Fotografie], [Spooler] and [Layout] share, one member each, named after its
// column. They read as a photo row by column name; a table with more columns adds its own.
#include "imaging/PhotoRow.h"
#include "platform/odbc/FieldExchange.h"

#include <string>

class CLayoutPhoto;

struct LayoutColumns : public IPhotoRow
{
    std::string m_FG_IMAGE_NAME;
    std::string m_BG_IMAGE_NAME;
    std::string m_ICON_IMAGE_NAME;
    float m_ASPECT_RATIO = 0.0f;
    LONG m_IMAGEX = 0;
    LONG m_IMAGEY = 0;
    LONG m_CROPLEFT = 0;
    LONG m_CROPTOP = 0;
    LONG m_CROPRIGHT = 0;
    LONG m_CROPBOTTOM = 0;
    LONG m_ZOOM = 0;
    LONG m_ROTATION = 0;
    LONG m_RED = 0;
    LONG m_GREEN = 0;
    LONG m_BLUE = 0;
    LONG m_CONTRAST = 0;
    LONG m_BRIGHTNESS = 0;
    LONG m_SATURATION = 0;
    LONG m_ICONX = 0;
    LONG m_ICONY = 0;
    LONG m_ICONZOOM = 0;
    LONG m_ICONROTATION = 0;
    std::string m_TEXT;
    LONG m_TEXTX = 0;
    LONG m_TEXTY = 0;
    LONG m_TEXTZOOM = 0;
    LONG m_TEXTROTATION = 0;
    LONG m_TEXTALIGN = 0;
    LONG m_TEXTCOLOR = 0;
    LONG m_FONTSTYLE = 0;
    std::string m_FONTNAME;

    // Binds the columns in the order in which [Fotografie] and [Spooler] hold them.
    void ExchangeLayout(CFieldExchange* pFX);
    // Assigns every column from the layout's fields; the sheet template index is no layout column.
    void CopyLayoutFrom(const CLayoutPhoto& layout);

    // A name that is no column of the table raises std::out_of_range.
    std::string GetText(const char* column) const override;
    long GetLong(const char* column) const override;
    float GetSingle(const char* column) const override;
};
