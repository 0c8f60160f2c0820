#pragma once
// A photo's file in the archive folders, "<Database Path>images/<operator>/<roll>/<file name>".
#include "platform/win/WinTypes.h"

#include <string>

// Deletes the photo's file, read-only or not, then its roll folder and its operator folder where each is left
// empty. FALSE when the file was not deleted: it is missing or cannot be deleted, or the operator or the file
// name would lead out of the images folder (both come from memory cards and from other stations' rows).
BOOL DeleteArchivePhotoFile(const std::string& databasePath, const std::string& strOperator, LONG nRoll,
                            const std::string& strFileName);
