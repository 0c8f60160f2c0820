#pragma once
// A photo of the archive as the pages, the slide show and the print queue pass it around: its layout photo
// (the photo's file and layout) with the fields of its [Fotografie] row and whether it is selected in the
// photo list.
#include "imaging/LayoutPhoto.h"
#include "platform/win/OleDateTime.h"
#include "platform/win/WinTypes.h"

#include <string>

// The [ID] of the blank record: a print without an archive photo. It is selected, laid out and printed like a
// photo, but it has no row, so nothing of it is ever written to the archive or deleted from it.
constexpr LONG kBlankFotoId = -1;

class CFotoInfo : public CLayoutPhoto
{
public:
    CFotoInfo() = default;
    ~CFotoInfo() override = default;
    // Copies carry the path, every layout field with the sheet template index, and the fields below; never
    // the loaded image.
    CFotoInfo(const CFotoInfo&) = default;
    CFotoInfo& operator=(const CFotoInfo&) = default;

    BOOL IsBlank() const { return m_nId == kBlankFotoId; }

    LONG m_nId = 0;            // [ID]; 0 in a new record
    std::string m_strOperator; // [OPERATORE]
    std::string m_strEvent;    // [EVENTO]
    COleDateTime m_date;       // [DATA]
    LONG m_nRoll = 0;          // [RULLINO]
    LONG m_nCounter = 0;       // [CONTATORE]
    LONG m_nPosition = 0;      // [POSIZIONE] prints queued so far
    BOOL m_bSelected = FALSE;  // selected in the photo list
};
