#include "station/IndexPrint.h"
#include "station/pages/SearchPage.h"

// The index print of the result list. It prints a copy taken under the search lock, as the prefetch keeps
// rendering the list's records while the dialog and the pages run.
void CSearchPage::OnIndexPrint()
{
    CPhotoList photos;
    {
        std::lock_guard lock(m_csSearch);
        for (int i = 0; i < m_photos.GetSize(); ++i)
            photos.Add(m_photos[i]);
    }
    CIndexPrint().Print(photos);
}
