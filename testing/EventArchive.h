#pragma once
// A station whose archive is a test database of the engine given, with the operator's database boxes
// recorded.
#include "archive/EventSet.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using EventNames = std::vector<std::string>;

class EventArchive
{
public:
    explicit EventArchive(TestEngine engine) : m_archive(engine)
    {
        m_app.QueueOnlyStation(m_archive.Connect());
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT flags) {
            EXPECT_EQ(flags, MB_ICONWARNING) << text;
            m_boxes.push_back(text);
            return IDOK;
        });
    }
    ~EventArchive() { fp::ui::SetMessageBoxHandler(nullptr); }

    const TestArchive& Archive() const { return m_archive; }
    // An archive that cannot be reached.
    void Unplug() { m_app.App().WriteProfileString("Program Setting", "ODBC Default Connection", m_nowhere); }

    void Add(const EventNames& names)
    {
        for (const std::string& name : names)
            CEventSet().AddEvent(name);
    }
    // The table's names in [ID] order.
    static EventNames Events()
    {
        CEventSet set;
        set.m_strSort = "[ID]";
        EventNames names;
        for (set.Open(); !set.IsEOF(); set.MoveNext())
            names.push_back(set.m_EVENTO);
        return names;
    }

    std::vector<std::string> m_boxes;

private:
    TestApp m_app;
    TestArchive m_archive;
    TempFolder m_folder;
    std::string m_nowhere = "ODBC;DRIVER=SQLite3;Database=" + m_folder.Path() + "archivio.sqlite;NoCreat=1";
};
