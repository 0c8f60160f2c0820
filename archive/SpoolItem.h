#pragma once
// A print job in memory: the photo with its layout and sheet template, and the fields of its [Spooler] row.
#include "archive/FotoInfo.h"
#include "archive/PaperFormatMask.h"
#include "platform/win/WinTypes.h"

class CSpoolItem : public CFotoInfo
{
public:
    CSpoolItem() = default;
    ~CSpoolItem() override = default;
    CSpoolItem(const CSpoolItem&) = default;
    CSpoolItem& operator=(const CSpoolItem&) = default;

    // Takes the photo part and keeps the job's own fields.
    CSpoolItem operator=(const CFotoInfo& info)
    {
        CFotoInfo::operator=(info);
        return *this;
    }

    LONG m_nCopies = 0;                // [NUMERO_COPIE]
    LONG m_nPriority = 0;              // [PRIORITA]
    LONG m_nSpoolerId = 0;             // [SPOOLERID] of the station that queued the job, once a row is loaded
    PaperFormatMask m_dwPaperMask = 0; // [FORMATO_CARTA]
    BOOL m_bMirror = FALSE;            // [MIRROR]
};
