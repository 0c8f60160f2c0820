#pragma once
// A station over an SQLite archive of its own for the statistics and report dialogs: photos and activity
// totals written as other parts of the station leave them, every box the operator would see recorded, and
// the range of days chosen on a dialog's pickers as the operator types it.
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "testing/TestApp.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ShownBox
{
    std::string text;
    UINT flags = 0;
};

class StoryArchive
{
public:
    StoryArchive() : m_archive(TestEngine::SQLite)
    {
        m_app.QueueOnlyStation(m_archive.Connect());
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT flags) {
            m_boxes.push_back({text, flags});
            return IDOK;
        });
    }
    ~StoryArchive() { fp::ui::SetMessageBoxHandler(nullptr); }

    const TestArchive& Archive() const { return m_archive; }
    CPhotoStationApp& App() { return m_app.App(); }
    // An archive that cannot be reached.
    void Unplug()
    {
        m_app.App().WriteProfileString("Program Setting", "ODBC Default Connection",
                                       "ODBC;DRIVER=SQLite3;Database=" + m_folder.Path() +
                                           "assente.sqlite;NoCreat=1");
    }

    // A photo of that day ("yyyy-mm-dd hh:mm:ss"); a negative count of prints leaves [POSIZIONE] empty.
    void Photo(const std::string& operatorName, const std::string& event, const std::string& when, int prints)
    {
        Insert("INSERT INTO [Fotografie] ([OPERATORE],[EVENTO],[DATA],[POSIZIONE]) VALUES (" +
               Quoted(operatorName) + "," + Quoted(event) + "," + Quoted(when) + "," +
               (prints < 0 ? std::string("NULL") : std::to_string(prints)) + ")");
    }
    // A row of the activity totals of that day ("yyyy-mm-dd").
    void Total(const std::string& operatorName, const std::string& day, int imported, int printed, long code)
    {
        Insert("INSERT INTO [Story] ([OPERATORE],[DATA],[IMPORTATE],[STAMPATE],[FORMATO_CARTA]) VALUES (" +
               Quoted(operatorName) + "," + Quoted(day + " 00:00:00") + "," + std::to_string(imported) + "," +
               std::to_string(printed) + "," + std::to_string(code) + ")");
    }

    std::vector<ShownBox> m_boxes;

private:
    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    }
    void Insert(const std::string& sql) { m_archive.Sql(sql); }

    TestApp m_app;
    TestArchive m_archive;
    TempFolder m_folder;
};

// Types the day into the picker as the operator does: each field chosen, its digits typed over it.
inline void TypeDate(QDateEdit* picker, const QDate& day)
{
    picker->setFocus(Qt::TabFocusReason);
    const std::pair<QDateTimeEdit::Section, const char*> fields[] = {{QDateTimeEdit::DaySection, "dd"},
                                                                     {QDateTimeEdit::MonthSection, "MM"},
                                                                     {QDateTimeEdit::YearSection, "yyyy"}};
    for (const auto& [section, format] : fields) {
        picker->setSelectedSection(section);
        QTest::keyClicks(picker, day.toString(QString::fromLatin1(format)));
    }
}

inline void ClickButton(QPushButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}
