#pragma once
// One saved layout: a layout photo without a photo file, with the [ID] of its [Layout] row.
#include "imaging/LayoutPhoto.h"

class CLayoutSet;

class CStoredLayout : public CLayoutPhoto
{
public:
    // Copies every layout column of the set's current row, and its [ID]; the photo file name is emptied.
    void ReadFromSet(const CLayoutSet& set);
    // Inserts the row, or updates the one whose [ID] is m_nId; a new row's key becomes m_nId.
    void Save();
    // Deletes the row whose [ID] is m_nId, when there is one.
    void Delete();

    LONG m_nId = -1; // -1 while the layout is not stored
};
