#pragma once
// An empty archive for a test that starts a main sheet, which loads the saved layouts from it: no test
// reaches the archive of the person running the tests, and no database box waits for an answer. The station
// queues prints but runs no spooler (until its settings are loaded), so no printer question waits either.
#include "platform/testing/TestArchive.h"
#include "station/PhotoStationApp.h"

class SheetArchive
{
public:
    explicit SheetArchive(CPhotoStationApp& app) : m_archive(TestEngine::SQLite)
    {
        app.WriteProfileString("Program Setting", "ODBC Default Connection", m_archive.Connect());
        app.m_nSpoolerId = 1;
    }
    const TestArchive& Archive() const { return m_archive; }

private:
    TestArchive m_archive;
};
