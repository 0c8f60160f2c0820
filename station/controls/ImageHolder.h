#pragma once
// CImageHolder: shows an image object in the image display control.
#include "station/controls/BaseImageHolder.h"

class CImage;
class DialogBuilder;

class CImageHolder : public CBaseImageHolder
{
    Q_OBJECT

public:
    using CBaseImageHolder::CBaseImageHolder;

    // An image with pixels is shown; none, or an empty image, empties the display.
    void SetImage(const CImage* pImage);
    // In the shown image's pixels.
    void SetSelectionRect(const RECT& rect);

    // Makes every image display of the templates the builder builds an image holder.
    static void SubstituteIn(DialogBuilder& builder);
};
