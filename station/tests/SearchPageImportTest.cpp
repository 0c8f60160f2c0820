// The floppy and TWAIN buttons of the search page, driven as the operator drives them: the click, the files
// or the source, the event; then the roll read back from the archive and the roll folder.
#include "SearchStation.h"
#include "archive/EventSet.h"
#include "imaging/ImageFileType.h"
#include "platform/twain/SourceManager.h"
#include "platform/ui/FileDialog.h"
#include "resources/templates/EventSelectorIds.h"
#include "station/dialogs/EventSelectDlg.h"
#include "testing/KioskOperator.h"
#include "testing/SimulatedTwainSource.h"

#include <QComboBox>

#include <fstream>
#include <iterator>

namespace {

namespace ids = SearchPageIds;

// Answers every event selector with the event given, and records what it asked.
class EventChooser
{
public:
    // The page's click does not return while its modal selector is open, so the answer has to come
    // from a timer that fires inside the dialog's own event loop. Build the chooser before the
    // click that opens the selector.
    explicit EventChooser(std::string event) : m_event(std::move(event))
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_tick.start(5);
    }
    std::vector<std::string> messages;
    std::vector<DWORD> flags;

private:
    // Looks at whichever modal widget is on top every 5 ms and ignores all but a visible,
    // unanswered selector, so message boxes are left to the KioskOperator.
    void Tick()
    {
        auto* dialog = qobject_cast<CEventSelectDlg*>(QApplication::activeModalWidget());
        // Each selector is answered once; a later one may stand where an earlier one stood in memory.
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) return;
        // Set before the click below, so that a tick arriving while the click is still being
        // handled does not answer or record the same dialog again.
        dialog->setProperty("answered", true);
        messages.push_back(dialog->m_strMessage);
        flags.push_back(dialog->m_nFlags);
        // findText gives -1 for an event that is not in the list, which would clear the choice;
        // this is why SetUp adds the event first.
        dialog->m_comboEvent->setCurrentIndex(
            dialog->m_comboEvent->findText(QString::fromStdString(m_event)));
        QTest::mouseClick(dialog->GetDlgItem(EventSelectorIds::Ok), Qt::LeftButton);
    }
    std::string m_event;
    QTimer m_tick;
};

// Stands in for the system's file dialog while it lives. The answers are handed out front first,
// one per dialog, and a dialog opened after the last one gets a default answer instead of waiting
// for a person.
class FileDialogAnswers
{
public:
    explicit FileDialogAnswers(std::vector<fp::ui::FileDialogAnswer> answers) : m_answers(std::move(answers))
    {
        fp::ui::SetFileDialogHandler([this](const fp::ui::FileDialogRequest& request) {
            EXPECT_TRUE(request.flags & OFN_ALLOWMULTISELECT);
            if (m_answers.empty()) return fp::ui::FileDialogAnswer{};
            fp::ui::FileDialogAnswer answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        });
    }
    // The handler holds a pointer to this object, so it is taken out before the answers are
    // destroyed.
    ~FileDialogAnswers() { fp::ui::SetFileDialogHandler({}); }

private:
    std::vector<fp::ui::FileDialogAnswer> m_answers;
};

// Reads in binary so that the bytes compare exactly on every platform. A file that cannot be
// opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A picture of that size, bright in its top-left quarter, as a file of that type.
void WritePicture(const std::string& path, int width, int height, int type)
{
    CImage picture;
    // A failed ASSERT leaves only this helper, which therefore has to return void; the calling
    // test goes on.
    ASSERT_TRUE(picture.Create(width, height));
    PaintBrightTopLeft(picture);
    ASSERT_TRUE(picture.Save(path, type, 0, 90));
}

class SearchPageImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder);
        CEventSet().AddEvent("SPOSI");
        // Fixes the first roll at 7, so the tests can name the rolls, the message texts and the
        // number left afterwards.
        station.App().WriteProfileInt("Film Setting", "Next Film Number", 7);
    }
    // The archive's rows as operator/roll/counter/file/event, one a line.
    std::string Rows() const
    {
        return station.Column("operatore || '/' || rullino || '/' || contatore || '/' || nome_file || '/' || "
                              "evento");
    }
    std::string Totals() const
    {
        return station.Archive().Sql(
            "SELECT operatore || '/' || formato_carta || '/' || importate FROM story ORDER BY id");
    }

    // Declared before m_folder, whose initializer asks the station for its data folder; the order
    // of the two must stay.
    SearchStation station;
    std::string m_folder = station.Data() + "floppy/";
};

TEST_F(SearchPageImportTest, FloppyFilesBecomeOneNewRollWithConsecutiveCountersAndUniqueNames)
{
    // Both good pictures have the stem "a" and end as .jpg, so the second has to give way and
    // becomes a0.jpg. The unreadable file stands between them to show that it uses up no counter:
    // the TIFF still gets 2.
    WritePicture(m_folder + "a.JPG", 64, 48, IMAGE_FILE_JPEG);
    WritePicture(m_folder + "a.tif", 30, 20, IMAGE_FILE_TIFF);
    std::ofstream(m_folder + "broken.bmp") << "not a picture";
    const std::string original = Bytes(m_folder + "a.JPG");
    // The cancelled answer carries a file name on purpose: it must be ignored, and must not use up
    // a roll number, or the third import would be roll 9 instead of 8.
    FileDialogAnswers files({{IDOK, {m_folder + "a.JPG", m_folder + "broken.bmp", m_folder + "a.tif"}},
                             {IDCANCEL, {m_folder + "a.JPG"}},
                             {IDOK, {m_folder + "a.JPG"}}});
    EventChooser chooser("SPOSI");
    KioskOperator op({{"Immagini importate come rullino 7\ndell'operatore Floppy", 1},
                      {"Immagini importate come rullino 8\ndell'operatore Floppy", 1}});
    std::vector<std::string> shown;
    station.Run([&](CSearchPage& page) {
        Click(page, ids::ImportFloppy);
        for (int i = 0; i < page.m_photos.GetSize(); ++i)
            shown.push_back(page.m_photos[i].m_strOperator + "/" +
                            std::to_string(page.m_photos[i].m_nCounter));
        Click(page, ids::ImportFloppy); // Cancel
        Click(page, ids::ImportFloppy);
    });
    // Names need to be unique only within a roll: a.jpg is free again in roll 8, and counters
    // restart at 1.
    EXPECT_EQ(Rows(), "Floppy/7/1/a.jpg/SPOSI\nFloppy/7/2/a0.jpg/SPOSI\nFloppy/8/1/a.jpg/SPOSI");
    // The day's imports of the operator add up in one row.
    EXPECT_EQ(Totals(), "Floppy/-1/3");
    EXPECT_EQ(chooser.messages, (std::vector<std::string>{"Selezionare evento per rullino 7",
                                                          "Selezionare evento per rullino 8"}));
    EXPECT_EQ(chooser.flags, (std::vector<DWORD>{1, 1}));
    // The search shows the new roll.
    EXPECT_EQ(shown, (std::vector<std::string>{"Floppy/1", "Floppy/2", "/0"}));
    // The JPEG is copied as it was, the trailer after it; the TIFF is a JPEG now. The files stay.
    const std::string copy = Bytes(station.PhotoPath("Floppy", 7, "a.jpg"));
    EXPECT_GT(copy.size(), original.size());
    EXPECT_EQ(copy.substr(0, original.size()), original);
    int width = 0, height = 0;
    EXPECT_EQ(GetImageFileType(station.PhotoPath("Floppy", 7, "a0.jpg"), width, height), IMAGE_FILE_JPEG);
    EXPECT_EQ(width, 30);
    for (const char* name : {"a.JPG", "a.tif", "broken.bmp"})
        EXPECT_TRUE(std::filesystem::exists(m_folder + name)) << name;
    EXPECT_EQ(station.App().GetSettingInt("Film Setting", "Next Film Number", 0), 9);
}

class TwainImportTest : public SearchPageImportTest
{
protected:
    // The base goes first because it sets up the event and the roll number. The callbacks reach
    // the scanner through this fixture when they are called, so a test may still fill the feeder
    // after SetUp.
    void SetUp() override
    {
        SearchPageImportTest::SetUp();
        std::filesystem::create_directories(station.Data() + "Twain");
        InstallTwainSourceManager(std::make_shared<TwainSourceManager>(
            [this] { return std::vector<TwainSourceEntry>{SimulatedTwainSource::Offer("Scanner", scanner)}; },
            [this](const std::vector<std::string>& names, int, TW_HWND) {
                // Answers at once without a dialog; the recorded names show whether the chooser
                // was asked and what it offered.
                chooserAsked.push_back(names);
                return 0;
            }));
    }
    // The installed manager's callbacks point into this fixture, so it is removed while the
    // members still exist.
    void TearDown() override { InstallTwainSourceManager(nullptr); }

    std::shared_ptr<SimulatedScanner> scanner = std::make_shared<SimulatedScanner>();
    std::vector<std::vector<std::string>> chooserAsked;
};

TEST_F(TwainImportTest, PicturesLargeEnoughAreFiledWhenTheSourceClosesAndTheirFilesThenGo)
{
    // The 500 x 300 page falls below the size the import accepts and the 800 x 600 one does not,
    // so exactly one row is expected.
    scanner->feeder = {SimulatedPage::Rgb(500, 300, 10, 20, 30), SimulatedPage::Rgb(800, 600, 200, 100, 50)};
    EventChooser chooser("SPOSI");
    KioskOperator op({{"Immagini importate come rullino 7\ndell'operatore Twain", 1}});
    station.Run([&](CSearchPage& page) {
        Click(page, ids::ImportTwain);
        // The scan goes on after the click returns, so the test waits, with the page still
        // running, until the closing box has been opened and closed: two log entries.
        ASSERT_TRUE(QTest::qWaitFor([&] { return op.log.size() == 2; }, 20000));
    });
    const std::string rows = Rows();
    ASSERT_EQ(rows.rfind("Twain/7/1/image", 0), 0u) << rows;
    EXPECT_EQ(rows.find('\n'), std::string::npos) << rows;
    // The file name is not known beforehand, so it is cut out of the row. The 10 is the length of
    // "Twain/7/1/": if "/SPOSI" begins at 20, the name has 10 characters.
    const std::string name = rows.substr(std::string("Twain/7/1/").size(), rows.find("/SPOSI") - 10);
    int width = 0, height = 0;
    EXPECT_EQ(GetImageFileType(station.PhotoPath("Twain", 7, name), width, height), IMAGE_FILE_JPEG);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(Totals(), "Twain/-1/1");
    // Both acquired files are gone, the one too small to be filed included.
    EXPECT_TRUE(std::filesystem::is_empty(station.Data() + "Twain"));
    EXPECT_EQ(scanner->closed, 1);
    EXPECT_TRUE(chooserAsked.empty());
}

TEST_F(TwainImportTest, WithoutARollNumberNothingIsFiledAndTheAcquiredPictureStays)
{
    // The page is large enough to be filed, so only the missing roll number can keep it out.
    scanner->feeder = {SimulatedPage::Rgb(800, 600, 200, 100, 50)};
    const std::string kept = station.Data() + "Twain/";
    KioskOperator op(
        {{"Impossibile ottenere un nuovo numero rullino:\nle immagini non sono state importate.", 1},
         {"1 immagini acquisite non sono state importate:\nrestano nella cartella " + kept, 1}});
    station.Run([&](CSearchPage& page) {
        // The serving station is out of reach.
        station.App().m_counterServer.Stop();
        station.App().m_bUseRemoteServer = TRUE;
        station.App().m_strServerName = ".";
        Click(page, ids::ImportTwain);
        // Two boxes are due, the failed number and the pictures left behind, each logged on
        // opening and on closing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return op.log.size() == 4; }, 20000)) << op.log.size();
    });
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(Totals(), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept), {}), 1);
}

TEST_F(TwainImportTest, CtrlOnlyChoosesTheSource)
{
    scanner->feeder = {SimulatedPage::Rgb(800, 600, 1, 2, 3)};
    station.Run([&](CSearchPage& page) { Click(page, ids::ImportTwain, Qt::ControlModifier); });
    EXPECT_EQ(chooserAsked, (std::vector<std::vector<std::string>>{{"Scanner"}}));
    // An empty log and a page still in the feeder show that the source was not used, and the
    // number left at 7 that no roll was taken.
    EXPECT_TRUE(scanner->log.empty());
    EXPECT_EQ(scanner->feeder.size(), 1u);
    EXPECT_EQ(Rows(), "");
    EXPECT_EQ(station.App().GetSettingInt("Film Setting", "Next Film Number", 0), 7);
}

} // namespace
