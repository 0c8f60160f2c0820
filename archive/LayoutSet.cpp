/*
 * Binds the saved layouts to the members inherited from LayoutColumns and adds an [ID]. It lists
 * the columns itself instead of calling ExchangeLayout, because this table is bound in another
 * order. Reading by column name is inherited unchanged and covers only the shared columns, so [ID]
 * is read through m_ID.
 */
#include "archive/LayoutSet.h"

#include "archive/DatabaseAccess.h"
#include "station/App.h"

std::string CLayoutSet::GetDefaultConnect()
{
    return ArchiveConnectString();
}

std::string CLayoutSet::GetDefaultDBName()
{
    return GetApp()->m_strDatabasePath + "Database/Layout.mdb";
}

void CLayoutSet::DoFieldExchange(CFieldExchange* pFX)
{
    // A column added to LayoutColumns needs its line here too, at its alphabetical place;
    // ExchangeLayout does not reach this set.
    RFX_Single(pFX, "[ASPECT_RATIO]", m_ASPECT_RATIO);
    RFX_Text(pFX, "[BG_IMAGE_NAME]", m_BG_IMAGE_NAME);
    RFX_Long(pFX, "[BLUE]", m_BLUE);
    RFX_Long(pFX, "[BRIGHTNESS]", m_BRIGHTNESS);
    RFX_Long(pFX, "[CONTRAST]", m_CONTRAST);
    RFX_Long(pFX, "[CROPBOTTOM]", m_CROPBOTTOM);
    RFX_Long(pFX, "[CROPLEFT]", m_CROPLEFT);
    RFX_Long(pFX, "[CROPRIGHT]", m_CROPRIGHT);
    RFX_Long(pFX, "[CROPTOP]", m_CROPTOP);
    RFX_Text(pFX, "[FG_IMAGE_NAME]", m_FG_IMAGE_NAME);
    RFX_Text(pFX, "[FONTNAME]", m_FONTNAME);
    RFX_Long(pFX, "[FONTSTYLE]", m_FONTSTYLE);
    RFX_Long(pFX, "[GREEN]", m_GREEN);
    RFX_Text(pFX, "[ICON_IMAGE_NAME]", m_ICON_IMAGE_NAME);
    RFX_Long(pFX, "[ICONROTATION]", m_ICONROTATION);
    RFX_Long(pFX, "[ICONX]", m_ICONX);
    RFX_Long(pFX, "[ICONY]", m_ICONY);
    RFX_Long(pFX, "[ICONZOOM]", m_ICONZOOM);
    // The one column bound here that is not a layout column; GetLong("ID") on this set raises
    // std::out_of_range.
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Long(pFX, "[IMAGEX]", m_IMAGEX);
    RFX_Long(pFX, "[IMAGEY]", m_IMAGEY);
    RFX_Long(pFX, "[RED]", m_RED);
    RFX_Long(pFX, "[ROTATION]", m_ROTATION);
    RFX_Long(pFX, "[SATURATION]", m_SATURATION);
    RFX_Text(pFX, "[TEXT]", m_TEXT);
    RFX_Long(pFX, "[TEXTALIGN]", m_TEXTALIGN);
    RFX_Long(pFX, "[TEXTCOLOR]", m_TEXTCOLOR);
    RFX_Long(pFX, "[TEXTROTATION]", m_TEXTROTATION);
    RFX_Long(pFX, "[TEXTX]", m_TEXTX);
    RFX_Long(pFX, "[TEXTY]", m_TEXTY);
    RFX_Long(pFX, "[TEXTZOOM]", m_TEXTZOOM);
    RFX_Long(pFX, "[ZOOM]", m_ZOOM);
}
