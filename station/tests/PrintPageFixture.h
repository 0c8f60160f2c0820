#pragma once
// The real main sheet over a SQLite archive and queue, with its print page, photo rows of the archive as the
// current photo, and sheet templates in the resource folder. Tests drive the sheet in its modal run.
#include "archive/FotoSet.h"
#include "imaging/JpegFile.h"
#include "platform/testing/TestArchive.h"
#include "platform/ui/MessageBox.h"
#include "resources/templates/PrintPageIds.h"
#include "station/MainSheet.h"
#include "station/controls/Anibutton.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/StaticText.h"
#include "testing/KioskOperator.h"
#include "testing/SheetArchive.h"
#include "testing/TestApp.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The photo the search page would have chosen.
class ChosenPhoto : public ICurrentPhotoSource
{
public:
    BOOL GetCurrentPhoto(CFotoInfo& record) override
    {
        if (!m_bChosen) return FALSE;
        record = m_photo;
        return TRUE;
    }
    CFotoInfo m_photo;
    BOOL m_bChosen = FALSE;
};

class PrintPageFixture : public ::testing::Test
{
protected:
    PrintPageFixture()
    {
        m_test.App().m_strApplicationPath = m_test.Folder();
        m_test.App().m_strDatabasePath = m_test.Folder();
        m_test.QueueOnlyStation(m_archive.Archive().Connect());
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            m_boxes.push_back(text);
            return IDOK;
        });
    }
    ~PrintPageFixture() override { fp::ui::SetMessageBoxHandler({}); }

    CPhotoStationApp& App() { return m_test.App(); }
    std::string Sql(const std::string& sql) const { return m_archive.Archive().Sql(sql); }

    // A photo row of the archive, with its picture file, made the current photo.
    CFotoInfo AddPhoto(LONG roll, LONG counter)
    {
        const std::string name = "P" + std::to_string(counter) + ".JPG";
        EXPECT_TRUE(
            CFotoSet().AddFoto("ANNA", "SPOSI", roll, counter, COleDateTime(2026, 12, 19, 0, 0, 0), name));
        CFotoSet set;
        set.m_strFilter = "[CONTATORE] = " + std::to_string(counter);
        set.Open();
        CFotoInfo info;
        set.GetFotoInfo(info);
        set.Close();
        std::filesystem::create_directories(std::filesystem::path(info.m_strPath).parent_path());
        CImage picture;
        EXPECT_TRUE(picture.Create(120, 88, FALSE, TRUE, 200));
        EXPECT_TRUE(SaveJpeg(picture, info.m_strPath, 90));
        m_current.m_photo = info;
        m_current.m_bChosen = TRUE;
        return info;
    }
    // Sheet templates 1 to count - 1 after the built-in one, each of `count` narrow cells.
    void AddTemplates(int count)
    {
        const std::string folder = m_test.Folder() + "Layout/Fogli/";
        std::filesystem::create_directories(folder);
        for (int t = 1; t < count; ++t) {
            std::ofstream file(folder + "T" + std::to_string(t) + ".txt");
            for (int c = 0; c <= t; ++c)
                file << "(" << c * 1000 / (t + 1) << ",0)-(" << (c + 1) * 1000 / (t + 1) << ",1000)\n";
        }
    }

    // Runs the sheet with the print page shown; `during` plays the operator.
    void RunOnPrintPage(const std::function<void(CMainSheet&, CPrintPage&)>& during)
    {
        CMainSheet sheet;
        App().m_pMainSheet = &sheet;
        sheet.m_pCurrentPhoto = &m_current;
        QTimer::singleShot(0, &sheet, [&] {
            if (sheet.SetActivePage(sheet.GetPageIndex(&sheet.m_pagePrint)))
                during(sheet, sheet.m_pagePrint);
            else
                ADD_FAILURE() << "the print page did not come up";
            sheet.EndDialog(1);
        });
        sheet.DoModal();
        App().m_pMainSheet = nullptr;
    }

    template <class T> static T* Control(CPrintPage& page, int id)
    {
        T* control = page.GetDlgItem<T>(id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static void Click(CPrintPage& page, int id, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* control = page.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, modifiers);
    }
    static std::string Copies(CPrintPage& page) { return page.m_labelCopies->GetCaption(); }

    TestApp m_test;
    SheetArchive m_archive{m_test.App()};
    ChosenPhoto m_current;
    std::vector<std::string> m_boxes; // the warning boxes shown
    KioskOperator m_operator{{{"Stampa avviata", 1}, {"", 1}}};
};
