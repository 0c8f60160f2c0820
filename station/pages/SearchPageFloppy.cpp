// The floppy button: loose picture files, chosen in the image file dialog, filed as a "Floppy" roll.
#include "platform/ui/MessageBox.h"
#include "station/MainSheet.h"
#include "station/dialogs/ImageFileDlg.h"
#include "station/pages/SearchPage.h"

void CSearchPage::OnImportFloppy()
{
    CMainSheet* sheet = GetMainSheet();
    // 1. No card import starts meanwhile.
    sheet->m_cardScanner.Pause();

    // 2. Several files at once; the new roll is shown.
    CImageFileDlg dialog(this);
    if (dialog.DoModal() == IDOK) {
        const int nRoll = ImportFilesAsRoll(dialog.GetPathNames(), kFloppyOperator);
        if (nRoll > 0) ShowImportedRoll(kFloppyOperator, nRoll);
    }

    // 3. Also after Cancel.
    sheet->m_cardScanner.Resume();
}
