#pragma once
// Hands one archive photo out of the archive as a JPEG file: into an export folder, or into the attachment
// folder of a mail. Each photo written is counted in the activity totals of its operator.
#include "archive/StoryCode.h"
#include "platform/win/WinTypes.h"

#include <string>

class CFotoInfo;

// The two ways a photo leaves the archive, with their own codes in the activity totals.
enum ExportMode
{
    ExportToFolder = 0,
    ExportForMail = 1,
};

// 1000 to 1003 for exports, 2000 to 2003 for mails: +1 at full size, +2 with the layout rendered.
StoryCode ExportStoryCode(int nMode, BOOL bSmall, BOOL bProcessed);

// The folder with '/' added unless it ends in '/' or '\'; an empty folder stays empty.
std::string WithFolderSeparator(std::string folder);

// Writes the record's photo into the folder, at the size and with or without the layout that "Export Size"
// and "Export Processed" ask for, under the photo's own file name, or with 1, 2, 3 ... after the name where
// that is taken; never over a file. The path written goes to strPath. FALSE, with nothing written and nothing
// counted, for the blank record, a photo that cannot be prepared, an empty folder or one that cannot be
// written to.
BOOL ExportPhoto(const CFotoInfo& record, const std::string& strFolder, int nMode, std::string& strPath);
