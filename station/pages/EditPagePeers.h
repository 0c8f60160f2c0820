#pragma once
// What the edit page needs of the page that holds the photo list and its selection. The search page
// implements it beside the current-photo source the main sheet holds; the edit page finds it there.
#include "platform/win/WinTypes.h"

#include <functional>

class CFotoInfo;

class IPhotoSelection
{
public:
    virtual ~IPhotoSelection() = default;
    // Copies the editor's layout into the current photo and writes it to its row, when it changed.
    virtual void SaveCurrentPhoto() = 0;
    // Whether the editor's layout differs from the record's, or with againstDefault from the default
    // layout.
    virtual BOOL IsCurrentPhotoChanged(CFotoInfo& record, BOOL againstDefault) = 0;
    // The next or previous selected photo becomes the current one and goes to the editor, wrapping round.
    virtual BOOL NextSelected() = 0;
    virtual BOOL PrevSelected() = 0;
    // Each selected record in selection order, the list held still meanwhile.
    virtual void ForEachSelected(const std::function<void(CFotoInfo& record)>& visit) = 0;
};
