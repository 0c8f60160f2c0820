/*
 * Gives each test a driver settings file and a message box recorder of its own for as long as the
 * fixture lives, and derives a connection text that leads to no database.
 */
#include "archive/tests/ArchiveFixture.h"

#include "platform/ui/MessageBox.h"

#include <cstdlib>
#include <fstream>

ArchiveFixture::ArchiveFixture()
{
    std::ofstream(m_app.Folder() + "odbc.ini").flush();
    setenv("ODBCINI", (m_app.Folder() + "odbc.ini").c_str(), 1);
    fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, UINT flags) {
        std::lock_guard lock(m_mutex);
        m_boxes.push_back({text, caption, flags});
        return IDOK;
    });
}

ArchiveFixture::~ArchiveFixture()
{
    // The handler holds a pointer to this fixture, so it goes before the members do.
    fp::ui::SetMessageBoxHandler(nullptr);
}

void ArchiveFixture::SetConnect(const std::string& connect)
{
    m_app.App().WriteProfileString("Program Setting", "ODBC Default Connection", connect);
}

std::vector<RecordedBox> ArchiveFixture::Boxes() const
{
    std::lock_guard lock(m_mutex);
    return m_boxes;
}

std::string UnreachableConnect(const std::string& connect)
{
    std::string unreachable = connect;
    // The name ends at the next semicolon or with the text: "Database=foto;UID=x" becomes
    // "Database=foto_assente;UID=x".
    const size_t at = unreachable.find(';', unreachable.find("Database="));
    unreachable.insert(at == std::string::npos ? unreachable.size() : at, "_assente");
    return unreachable;
}
