/*
 * Inserts photo rows, edits them one at a time and reads them back into CFotoInfo records. Changes
 * to an existing row go through EditRowOf, which finds it by [ID] and runs the caller's change
 * between Edit and Update. The bound members are the one buffer of all operations, so a value read
 * from a row must be taken before the next operation replaces it. GetFotoInfo and RequeryFiltered
 * work on a set that the caller has already opened.
 */
#include "archive/FotoSet.h"

#include "archive/ClampedSum.h"
#include "archive/DatabaseAccess.h"
#include "archive/SqlLiterals.h"
#include "station/App.h"

#include <cstring>
#include <utility>

namespace {

// Changes the record's row, when it has one. The blank record has none: it never reaches the archive.
enum class OnConflict
{
    // No second try: SaveLayout uses this, because a repeat would put its whole layout over the
    // one just stored elsewhere.
    Report,
    Retry, // an addition: made again over what the other station stored
};

template <typename Change>
void EditRowOf(CFotoSet& set, const CFotoInfo& info, Change change,
               OnConflict onConflict = OnConflict::Report)
{
    if (info.IsBlank()) return;
    // One whole cycle, so that a retry opens the set again and change() works on fresh values.
    // With [POSIZIONE] at 3 and 2 to add, another station storing 4 first makes the repeat give 6,
    // not 5.
    const auto edit = [&] {
        set.m_strFilter = "[ID] Like " + std::to_string(info.m_nId);
        set.Open();
        // A row that is gone is no error: nothing is written and the set is closed.
        if (!set.IsEOF() && !set.IsBOF()) {
            set.Edit();
            change();
            set.Update();
        }
        set.Close();
    };
    RunDbOperation(set, [&] {
        if (onConflict == OnConflict::Retry)
            RetryOnConflict(set, edit);
        else
            edit();
    });
}

} // namespace

std::string CFotoSet::GetDefaultConnect()
{
    return ArchiveConnectString();
}

std::string CFotoSet::GetDefaultDBName()
{
    return GetApp()->m_strDatabasePath + "Database/Foto.mdb";
}

void CFotoSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[ID]", m_ID);
    RFX_Text(pFX, "[OPERATORE]", m_OPERATORE);
    RFX_Date(pFX, "[DATA]", m_DATA);
    RFX_Long(pFX, "[RULLINO]", m_RULLINO);
    RFX_Long(pFX, "[CONTATORE]", m_CONTATORE);
    RFX_Text(pFX, "[NOME_FILE]", m_NOME_FILE);
    RFX_Long(pFX, "[POSIZIONE]", m_POSIZIONE);
    // The shared block sits inside this binding: seven columns of the photo come before it and
    // [EVENTO] after it.
    ExchangeLayout(pFX);
    RFX_Text(pFX, "[EVENTO]", m_EVENTO);
}

BOOL CFotoSet::AddFoto(const std::string& strOperator, const std::string& strEvent, LONG nRoll, LONG nCounter,
                       const COleDateTime& date, const std::string& strFileName)
{
    return RunDbOperation(*this, BOOL{FALSE}, [&] {
        // Matches no row, so the set opens empty for AddNew, whatever the size of the table.
        m_strFilter = "1=0";
        Open();
        AddNew();
        m_OPERATORE = strOperator;
        m_EVENTO = strEvent;
        m_RULLINO = nRoll;
        m_CONTATORE = nCounter;
        m_DATA = date;
        m_NOME_FILE = strFileName;
        m_POSIZIONE = 0;
        SetDefaultLayout();
        // Must follow SetDefaultLayout, which sets the zoom to 0.
        m_ZOOM = GetApp()->GetDefaultZoomFactor();
        Update();
        Close();
        return TRUE;
    });
}

void CFotoSet::SetDefaultLayout()
{
    m_FG_IMAGE_NAME.clear();
    m_BG_IMAGE_NAME.clear();
    m_ICON_IMAGE_NAME.clear();
    m_TEXT.clear();
    m_ASPECT_RATIO = GetApp()->GetDefaultAspectRatio();
    m_IMAGEX = m_IMAGEY = 0;
    // Left and right lie symmetrically about 0 near the ends of the 32-bit range; their distance,
    // 4294967294, does not fit in 32 bits.
    m_CROPLEFT = -2147483647;
    m_CROPTOP = -500;
    m_CROPRIGHT = 2147483647;
    m_CROPBOTTOM = 500;
    m_ZOOM = m_ROTATION = 0;
    m_RED = m_GREEN = m_BLUE = 0;
    m_CONTRAST = m_BRIGHTNESS = m_SATURATION = 0;
    m_ICONX = m_ICONY = m_ICONZOOM = m_ICONROTATION = 0;
    m_TEXTX = m_TEXTY = m_TEXTZOOM = m_TEXTROTATION = 0;
    m_TEXTALIGN = m_TEXTCOLOR = m_FONTSTYLE = 0;
    m_FONTNAME = "Times New Roman";
}

void CFotoSet::SaveLayout(const CFotoInfo& info)
{
    EditRowOf(*this, info, [&] { CopyLayoutFrom(info); });
}

void CFotoSet::AddToPosition(const CFotoInfo& info, LONG nCount)
{
    EditRowOf(
        *this, info,
        [&] {
            // An empty [POSIZIONE] reads as 0.
            m_POSIZIONE = ClampedSum(m_POSIZIONE, nCount);
        },
        OnConflict::Retry);
}

void CFotoSet::GetFotoInfo(CFotoInfo& info) const
{
    info.m_nId = m_ID;
    info.m_date = m_DATA;
    info.m_strOperator = m_OPERATORE;
    info.m_nRoll = m_RULLINO;
    info.m_nCounter = m_CONTATORE;
    info.m_nPosition = m_POSIZIONE;
    info.m_strEvent = m_EVENTO;
    info.SetFromFotoSet(*this);
}

LONG CFotoSet::GetLastCounter(const std::string& strOperator, LONG nRoll, const COleDateTime& date)
{
    // The highest counter is the first row: a long roll is not read whole for it.
    m_nMaxRows = 1;
    const LONG nCounter = RunDbOperation(*this, LONG{0}, [&] {
        m_strFilter = "[OPERATORE] Like '" + SqlEscapeQuotes(strOperator) +
                      "' AND [RULLINO] = " + std::to_string(nRoll) + " AND [DATA] = " + SqlDateLiteral(date);
        // The one-row limit depends on this order: counters 7, 12 and 9 give the row with 12.
        m_strSort = "[CONTATORE] DESC";
        Open();
        const LONG nLast = IsEOF() ? 0 : m_CONTATORE;
        Close();
        return nLast;
    });
    // Lifts the limit for later opens of this set. A database error makes RunDbOperation return 0
    // rather than throw, so this line is reached then too.
    m_nMaxRows = 0;
    return nCounter;
}

void CFotoSet::RequeryFiltered(const std::string& strFilter)
{
    const std::string kept = m_strFilter;
    m_strFilter = strFilter;
    try {
        Requery();
    } catch (...) {
        // Without this, a failed requery would leave the temporary filter to the next use of the
        // set.
        m_strFilter = kept;
        throw;
    }
    m_strFilter = kept;
}

std::string CFotoSet::GetText(const char* column) const
{
    if (std::strcmp(column, "OPERATORE") == 0) return m_OPERATORE;
    if (std::strcmp(column, "NOME_FILE") == 0) return m_NOME_FILE;
    if (std::strcmp(column, "EVENTO") == 0) return m_EVENTO;
    return LayoutColumns::GetText(column);
}

long CFotoSet::GetLong(const char* column) const
{
    // The pairs are built on each call from the current members, so they follow the set from row
    // to row.
    for (const auto& [name, value] :
         {std::pair{"ID", m_ID}, std::pair{"RULLINO", m_RULLINO}, std::pair{"CONTATORE", m_CONTATORE},
          std::pair{"POSIZIONE", m_POSIZIONE}})
        if (std::strcmp(column, name) == 0) return value;
    return LayoutColumns::GetLong(column);
}
