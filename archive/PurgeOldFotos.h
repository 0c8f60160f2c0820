#pragma once
// The start-up purge of old photos: their files, their emptied roll and operator folders, and their rows.
#include "platform/win/OleDateTime.h"

// Acts only when "Delete images from database" is set and "Use Remote Server" is not (as read at start-up).
// Takes the photos imported on the day "Days to delete" days ago and earlier; a photo whose file cannot be
// deleted keeps its row. A value that is not a whole number of at least 1 purges nothing.
void PurgeOldFotos();
// The same, run at `now`.
void PurgeOldFotos(const COleDateTime& now);
