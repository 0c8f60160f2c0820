/*
 * Unpacks an image object into the header and pixel pointers the base holder takes, and lets a
 * dialog builder create this holder for its image displays.
 */
#include "station/controls/ImageHolder.h"

#include "imaging/Image.h"
#include "station/dialogs/DialogBuilder.h"

void CImageHolder::SetImage(const CImage* pImage)
{
    // Header and pixels go to the base together or not at all.
    if (pImage && pImage->IsValid() && pImage->GetBitmapInfo() && pImage->GetBits())
        CBaseImageHolder::SetImage(&pImage->GetBitmapInfo()->bmiHeader, pImage->GetBits());
    else
        CBaseImageHolder::SetImage(nullptr, nullptr);
}

void CImageHolder::SetSelectionRect(const RECT& rect)
{
    CBaseImageHolder::SetSelectionRect(rect);
}

void CImageHolder::SubstituteIn(DialogBuilder& builder)
{
    builder.Substitute(
        fp::res::ControlKind::ImageDisplay,
        [](const fp::res::ControlTemplate&, QWidget* parent) { return new CImageHolder(parent); });
}
