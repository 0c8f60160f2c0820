/*
 * Forwards each request to the main sheet looked up at that moment, so a sheet that appears or
 * goes between two calls is noticed.
 */
#include "archive/CardOperator.h"

#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"

int MainSheetOperator::ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                                      LONG timeout)
{
    CMainSheet* sheet = GetMainSheet();
    return sheet ? sheet->ShowMessageBox(title, message, type, timeout) : 0;
}

int MainSheetOperator::ShowEventSelector(const std::string& title, const std::string& message,
                                         std::string& event, std::string& operatorName, DWORD flags)
{
    CMainSheet* sheet = GetMainSheet();
    // Without a sheet, event and operatorName keep what the caller put in them.
    return sheet ? sheet->ShowEventSelector(title, message, event, operatorName, flags) : 0;
}
