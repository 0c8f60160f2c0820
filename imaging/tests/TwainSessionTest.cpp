/*
 * Runs the scanning session against simulated sources and checks the states it reports, the
 * pictures it delivers and what remains after a failure. The fixture installs a source manager
 * offering two simulated scanners; a test loads pages into a scanner's feeder and starts an
 * acquisition. The source then posts events to a Window, which passes them to the session, so the
 * Qt event loop must run before any result appears. A RecordingSession notes each callback, and
 * its count of close requests tells the tests when a scan is over.
 */
#include "imaging/TwainSession.h"
#include "imaging/Image.h"
#include "platform/twain/SourceManager.h"
#include "testing/SimulatedTwainSource.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Supplies the target images and logs the callbacks in the order they arrive, repeats included.
// Nothing is reset between acquisitions, so a test that scans in a loop needs a new object each
// time.
class RecordingSession : public CTwainSession
{
public:
    std::vector<int> states;
    std::vector<int> failedSteps;
    std::vector<BOOL> done;
    std::vector<std::unique_ptr<CImage>> images;
    int closeRequests = 0;

protected:
    // The vector owns the image and the session gets a plain pointer. Holding each image by
    // unique_ptr keeps that pointer valid when the vector grows for a later page.
    CImage* GetTargetImage() override { return images.emplace_back(std::make_unique<CImage>()).get(); }
    void OnImageDone(BOOL bSuccess) override { done.push_back(bSuccess); }
    void OnStateChanged(int nState) override { states.push_back(nState); }
    void OnAcquireFailed(int nStep) override { failedSteps.push_back(nStep); }
    void OnCloseRequest() override
    {
        // The base class does the actual closing and must still be called. Both happen within one
        // event, so a test that sees the count rise also finds the source closed.
        ++closeRequests;
        CTwainSession::OnCloseRequest();
    }
};

// The window the source posts to; it hands every event to the session first, as the main sheet does.
class Window : public QObject
{
public:
    explicit Window(CTwainSession& session) : m_session(session) {}
    // An event the session handles stops here; the others get the normal QObject treatment.
    bool event(QEvent* e) override { return m_session.ProcessMessage(e) || QObject::event(e); }

private:
    CTwainSession& m_session;
};

class TwainSessionTest : public ::testing::Test
{
protected:
    TwainSessionTest()
    {
        // The callbacks read scanner, second and choice when called, not now, so a test can change
        // them after construction. They hold this, which is why the destructor removes the manager
        // before the members go.
        InstallTwainSourceManager(std::make_shared<TwainSourceManager>(
            [this] {
                return std::vector<TwainSourceEntry>{SimulatedTwainSource::Offer("Simulated", scanner),
                                                     SimulatedTwainSource::Offer("Second", second)};
            },
            [this](const std::vector<std::string>&, int, TW_HWND) { return choice; }));
    }
    ~TwainSessionTest() override { InstallTwainSourceManager(nullptr); }

    // Acquires by memory and waits until the source has asked to be closed.
    void AcquireAll(TW_UINT16 mechanism = TWSX_MEMORY)
    {
        // Acquire only starts the scan; the pages arrive while qWaitFor runs the event loop, for
        // at most five seconds.
        ASSERT_TRUE(session.Acquire(mechanism, &window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return session.closeRequests > 0; }, 5000));
    }
    // B, G, R of the pixel at x, y counted from the top.
    std::vector<int> Pixel(const CImage& image, int x, int y)
    {
        // Rows are stored bottom-up, so the top row is the one with the highest index. Three bytes
        // per pixel are assumed; a 4-channel image would be read at the wrong place.
        const BYTE* p = image.GetRow(image.GetHeight() - 1 - y) + 3 * x;
        return {p[0], p[1], p[2]};
    }

    std::shared_ptr<SimulatedScanner> scanner = std::make_shared<SimulatedScanner>();
    std::shared_ptr<SimulatedScanner> second = std::make_shared<SimulatedScanner>();
    int choice = 0;
    RecordingSession session;
    // Declared after the session it refers to, so it is destroyed first.
    Window window{session};
};

// A page whose top-left pixel is red and bottom-right one blue, the rest grey.
SimulatedPage MarkedPage(int width, int height)
{
    // Page bytes are R, G, B while images are B, G, R, so the red corner must read back as 0, 0,
    // 255. Different corners reveal a picture that is upside down or mirrored, and red against
    // blue reveals swapped channels.
    SimulatedPage page = SimulatedPage::Rgb(width, height, 128, 128, 128);
    page.Row(0)[0] = 255, page.Row(0)[1] = 0, page.Row(0)[2] = 0;
    std::uint8_t* last = page.Row(height - 1) + 3 * (width - 1);
    last[0] = 0, last[1] = 0, last[2] = 255;
    return page;
}

TEST_F(TwainSessionTest, TheApplicationIdentityIsSetAtConstruction)
{
    // Copies: the identity is packed, and its fields are not aligned for references.
    const TW_IDENTITY id = session.GetAppIdentity();
    EXPECT_EQ(+id.Id, 0u);
    EXPECT_EQ(+id.Version.MajorNum, 1);
    EXPECT_EQ(+id.Version.MinorNum, 0);
    EXPECT_EQ(+id.Version.Language, 13);
    EXPECT_EQ(+id.Version.Country, 1);
    EXPECT_STREQ(id.Version.Info, "<?>");
    EXPECT_EQ(+id.ProtocolMajor, 1);
    EXPECT_EQ(+id.ProtocolMinor, 5);
    EXPECT_EQ(+id.SupportedGroups, 3u);
    EXPECT_STREQ(id.ProductName, "<?>");
    EXPECT_EQ(session.GetState(), 1);
}

TEST_F(TwainSessionTest, AcquiresEveryPageOfTheFeederUpright)
{
    scanner->feeder = {MarkedPage(40, 30), MarkedPage(9, 7)};
    scanner->preferredBuffer = 40 * 3 * 4; // several buffers a page
    AcquireAll();
    // The last state is 3, not 1: after the scan the source is closed but the manager stays open.
    EXPECT_EQ(session.states, (std::vector<int>{2, 3, 4, 5, 6, 6, 5, 5, 4, 3}));
    EXPECT_EQ(session.GetMechanism(), TWSX_MEMORY);
    ASSERT_EQ(session.done, (std::vector<BOOL>{TRUE, TRUE}));
    for (const auto& image : session.images) {
        EXPECT_EQ(Pixel(*image, 0, 0), (std::vector<int>{0, 0, 255}));
        EXPECT_EQ(Pixel(*image, image->GetWidth() - 1, image->GetHeight() - 1),
                  (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(Pixel(*image, 1, 1), (std::vector<int>{128, 128, 128}));
    }
    EXPECT_EQ(session.images[0]->GetWidth(), 40);
    EXPECT_EQ(session.images[1]->GetHeight(), 7);
    // The mechanism is negotiated before the source is enabled; the source was closed at its request.
    const std::vector<std::string>& log = scanner->log;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "0001/0006");
    EXPECT_EQ(log[1], "0009/0502");
    EXPECT_EQ(scanner->closed, 1);
    EXPECT_TRUE(scanner->feeder.empty());
}

TEST_F(TwainSessionTest, RowsComeFromTheSourcesCountsWhateverTheBufferSize)
{
    for (const auto& [preferred, strip] :
         std::vector<std::pair<TW_UINT32, TW_UINT32>>{{8, 0}, {1 << 16, 3}}) {
        SCOPED_TRACE(preferred);
        // New objects for each round, since closeRequests would otherwise still be above zero and
        // the wait would end at once.
        RecordingSession fresh;
        Window target(fresh);
        scanner->feeder = {MarkedPage(17, 11)};
        // A row of 17 pixels has 51 bytes, so 8 cannot hold one. The other round has ample room
        // but a limit of 3 rows, which splits 11 rows into 3, 3, 3 and 2; a session that worked
        // out rows from the buffer size would misplace them.
        scanner->preferredBuffer = preferred; // below one row, or rows held back by the source
        scanner->rowsPerStrip = strip;
        ASSERT_TRUE(fresh.Acquire(TWSX_MEMORY, &target));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.closeRequests > 0; }, 5000));
        ASSERT_EQ(fresh.done, (std::vector<BOOL>{TRUE}));
        const CImage& image = *fresh.images[0];
        EXPECT_EQ(Pixel(image, 0, 0), (std::vector<int>{0, 0, 255}));
        EXPECT_EQ(Pixel(image, 16, 10), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(Pixel(image, 5, 10), (std::vector<int>{128, 128, 128}));
    }
}

struct FormatCase
{
    const char* name;
    TW_INT16 pixelType;
    int bitsPerPixel;
    bool planar;
    TW_UINT16 flavor;
    std::vector<std::uint8_t> firstRow; // the page's top row, as the source delivers it
    std::vector<int> first;             // B, G, R of pixel 0
    std::vector<int> second;            // B, G, R of pixel 1
};

TEST_F(TwainSessionTest, EachPixelTypeComesOutAsColour)
{
    // Only pixels 0 and 1 of the top row count. 0x40 is binary 01 followed by zeros, so the two
    // pixels differ and the flavor decides which is white. 0xF3 holds levels 15 and 3, which times
    // 17 give 255 and 51. The planar row is two reds, two greens, two blues. At 16 bits the low
    // byte comes first, so 0, 10 is 2560, whose high byte is 10.
    const std::vector<FormatCase> cases = {
        {"black and white, 0 black", TWPT_BW, 1, false, TWPF_CHOCOLATE, {0x40}, {0, 0, 0}, {255, 255, 255}},
        {"black and white, 0 white", TWPT_BW, 1, false, TWPF_VANILLA, {0x40}, {255, 255, 255}, {0, 0, 0}},
        {"grey, 8 bits", TWPT_GRAY, 8, false, 0, {7, 200}, {7, 7, 7}, {200, 200, 200}},
        {"grey, 4 bits", TWPT_GRAY, 4, false, 0, {0xF3}, {255, 255, 255}, {51, 51, 51}},
        {"palette", TWPT_PALETTE, 8, false, 0, {1, 0}, {30, 20, 10}, {3, 2, 1}},
        {"colour, planar", TWPT_RGB, 24, true, 0, {10, 11, 20, 21, 30, 31}, {30, 20, 10}, {31, 21, 11}},
        {"colour, 16 bits",
         TWPT_RGB,
         48,
         false,
         0,
         {0, 10, 0, 20, 0, 30, 0, 1, 0, 2, 0, 3},
         {30, 20, 10},
         {3, 2, 1}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSession fresh;
        Window target(fresh);
        SimulatedPage page = SimulatedPage::Blank(2, 2, c.pixelType, c.bitsPerPixel);
        page.planar = c.planar;
        std::copy(c.firstRow.begin(), c.firstRow.end(), page.Row(0));
        // Each entry is its own index followed by R, G, B, so index 1 must come out as 30, 20, 10
        // in B, G, R order.
        if (c.pixelType == TWPT_PALETTE) page.palette = {{0, 1, 2, 3}, {1, 10, 20, 30}};
        scanner->feeder = {page};
        scanner->pixelFlavor = c.flavor;
        ASSERT_TRUE(fresh.Acquire(TWSX_MEMORY, &target));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.closeRequests > 0; }, 5000));
        ASSERT_EQ(fresh.done, (std::vector<BOOL>{TRUE}));
        EXPECT_EQ(Pixel(*fresh.images[0], 0, 0), c.first);
        EXPECT_EQ(Pixel(*fresh.images[0], 1, 0), c.second);
    }
}

TEST_F(TwainSessionTest, ASourceWithoutMemoryTransferHandsOutNativePicturesUpright)
{
    // AcquireAll still asks for memory transfer; the session has to settle for the one mechanism
    // the source offers and report that one.
    scanner->mechanisms = {TWSX_NATIVE};
    scanner->feeder = {MarkedPage(13, 5)};
    AcquireAll();
    EXPECT_EQ(session.GetMechanism(), TWSX_NATIVE);
    ASSERT_EQ(session.done, (std::vector<BOOL>{TRUE}));
    EXPECT_EQ(Pixel(*session.images[0], 0, 0), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Pixel(*session.images[0], 12, 4), (std::vector<int>{255, 0, 0}));
}

TEST_F(TwainSessionTest, AFailedAcquisitionReturnsToTheStateItStartedFrom)
{
    // An empty feeder: the source is not enabled.
    EXPECT_FALSE(session.Acquire(TWSX_MEMORY, &window));
    // The number names the step that failed: 2 for enabling the source, 1 for opening it, 0 for
    // the manager. The list grows through the test, so each check repeats the earlier entries.
    EXPECT_EQ(session.failedSteps, (std::vector<int>{2}));
    EXPECT_EQ(session.GetState(), 1);
    // The source had been opened before enabling failed, so it must be closed again on the way
    // back.
    EXPECT_EQ(scanner->closed, 1);

    // A device that is not there: the source does not open.
    scanner->opens = false;
    EXPECT_FALSE(session.Acquire(TWSX_MEMORY, &window));
    EXPECT_EQ(session.failedSteps, (std::vector<int>{2, 1}));
    EXPECT_EQ(session.GetState(), 1);

    // No manager at all.
    InstallTwainSourceManager(nullptr);
    EXPECT_FALSE(session.Acquire(TWSX_MEMORY, &window));
    EXPECT_FALSE(session.SelectSource(&window));
    EXPECT_EQ(session.failedSteps, (std::vector<int>{2, 1, 0, 0}));
    EXPECT_EQ(session.GetState(), 1);
}

TEST_F(TwainSessionTest, TheSourceChosenIsTheOneTheNextAcquisitionOpens)
{
    // An index into the offered list, so 1 is the second scanner; -1 below stands for no choice
    // and makes SelectSource fail.
    choice = 1;
    ASSERT_TRUE(session.SelectSource(&window));
    // Selecting opens no source and returns to state 1, so the choice has to outlive the manager's
    // session for the next acquisition to use it.
    EXPECT_EQ(session.GetState(), 1);
    EXPECT_TRUE(scanner->log.empty());
    second->feeder = {MarkedPage(4, 4)};
    AcquireAll();
    EXPECT_EQ(session.done, (std::vector<BOOL>{TRUE}));
    EXPECT_TRUE(scanner->log.empty());
    EXPECT_EQ(second->closed, 1);

    choice = -1;
    EXPECT_FALSE(session.SelectSource(&window));
}

TEST_F(TwainSessionTest, TheSessionEndsAtStateOneFromAnOpenManager)
{
    ASSERT_TRUE(session.OpenSourceManager(&window));
    ASSERT_TRUE(session.OpenSource());
    EXPECT_EQ(session.GetState(), 4);
    EXPECT_TRUE(session.DropToState(1, &window));
    // Dropping passes through each state in turn instead of jumping to 1, and the source is closed
    // on leaving 4.
    EXPECT_EQ(session.states, (std::vector<int>{2, 3, 4, 3, 2, 1}));
    EXPECT_EQ(scanner->closed, 1);
}

} // namespace
