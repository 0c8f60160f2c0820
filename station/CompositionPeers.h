#pragma once
// What the composition engine of the main sheet needs of the print page and of the search page. The pages
// implement these; until the sheet is given one, the print settings are left alone, the chosen sheet template
// is 0 and there is no current photo.
#include "imaging/LayoutPhoto.h"
#include "platform/win/WinTypes.h"

class CFotoInfo;

class IPrintPageSettings
{
public:
    virtual ~IPrintPageSettings() = default;
    // One copy and the first sheet template, as after a new layout.
    virtual void ResetPrintSettings() = 0;
    // The index of the chosen sheet template in the current category of the sheet templates.
    virtual int GetChosenLayout() const = 0;
};

class ICurrentPhotoSource
{
public:
    virtual ~ICurrentPhotoSource() = default;
    // A copy of the current photo's record; FALSE when there is none.
    virtual BOOL GetCurrentPhoto(CFotoInfo& record) = 0;
};

// A preview of a photo in a sheet template. Size mode 0 places the composed picture into the template on a
// sheet 800 pixels wide; above 0 the record is rendered through the template at that width; below 0 at the
// width -mode, with a caption band 100 pixels high.
struct LayoutPreviewRequest
{
    CLayoutPhoto record;
    int nTemplate = 0;
    int nSizeMode = 0;
};
