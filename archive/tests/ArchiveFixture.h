#pragma once
// What the archive tests stand on: the station's settings in a file of their own, no data source of the
// person running the tests in sight (a test must never reach their archive), and the operator's boxes
// recorded from whichever thread shows them.
#include "testing/TestApp.h"

#include <mutex>
#include <string>
#include <vector>

struct RecordedBox
{
    std::string text, caption;
    UINT flags;
};

// The same connection with a database name that is not there: the archive cannot be reached.
std::string UnreachableConnect(const std::string& connect);

class ArchiveFixture
{
public:
    ArchiveFixture();
    ~ArchiveFixture();
    ArchiveFixture(const ArchiveFixture&) = delete;
    ArchiveFixture& operator=(const ArchiveFixture&) = delete;

    CPhotoStationApp& App() { return m_app.App(); }
    const std::string& Folder() const { return m_app.Folder(); }
    // Sets "ODBC Default Connection".
    void SetConnect(const std::string& connect);
    std::vector<RecordedBox> Boxes() const;

private:
    TestApp m_app;
    mutable std::mutex m_mutex;
    std::vector<RecordedBox> m_boxes;
};
