#pragma once
// A station with one card drive E: a folder of the test's own (FakeVolumes), file calls the test can fail or
// cut (FaultyFileOps), a temporary "Database Path" over an SQLite archive, and an operator who answers at
// once. Every call of the fakes and every request to the operator goes into one log, in order.
#include "archive/CardScanner.h"
#include "archive/tests/ArchiveFixture.h"
#include "imaging/Image.h"
#include "platform/testing/FaultyFileOps.h"
#include "platform/testing/TestArchive.h"
#include "platform/volume/FakeVolumes.h"
#include "station/App.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct OperatorRequest
{
    std::string title, message;
    DWORD type;
    LONG timeout;
    bool selector;
};

// Answers every message box with OK at once; the event selector as `onSelector` says (OK and no change
// without one).
class ScriptedOperator : public OperatorRequests
{
public:
    std::function<int(std::string& event, std::string& operatorName)> onSelector;
    std::function<void(const std::string&)> onRequest;

    std::vector<OperatorRequest> Requests() const;
    int ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                       LONG timeout) override;
    int ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                          std::string& operatorName, DWORD flags) override;
    int ShowSpooler(const std::string&, const std::optional<std::string>&, DWORD) override { return 0; }

private:
    mutable std::mutex m_mutex;
    std::vector<OperatorRequest> m_requests;
};

class CardImportTest : public ::testing::Test
{
protected:
    CardImportTest();
    void SetUp() override;

    // A picture of smooth colours, w x h, saved as a JPEG (or TIFF) on the card at `name` (folders made).
    std::string CardJpeg(const std::string& name, int width = 800, int height = 600, int lowest = 0,
                         int highest = 255);
    std::string CardTiff(const std::string& name, int width = 800, int height = 600);
    // The same picture as a 24-bit BMP, PCX or TGA file (IMAGE_FILE_BMP, _PCX, _TGA).
    std::string CardPicture(const std::string& name, int type, int width = 800, int height = 600);
    void WriteFilmIni(const std::string& text);
    std::string FilmIniText() const;
    std::string RollFolder(const std::string& op, int roll) const;
    // The card's files below its root, sorted, without film.ini and its new copy.
    std::vector<std::string> CardPictures() const;
    // "operatore|evento|rullino|contatore|nome_file" of every row, by counter.
    std::string Rows() const;
    std::vector<std::string> Log() const;
    void Import() { Scanner().ImportCard("E"); }
    CCardScanner& Scanner();

    ArchiveFixture m_archive;
    TestArchive m_db{TestEngine::SQLite};
    TempFolder m_folder;
    std::string m_card;
    FakeVolumes m_volumes;
    FaultyFileOps m_files;
    ScriptedOperator m_operator;
    unsigned m_copiers = 1;

private:
    void Record(const std::string& entry);

    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;
    std::unique_ptr<CCardScanner> m_scanner;
};

// The card picture of that size, as CardJpeg paints it (levels 0 to 255).
void PaintCardPicture(CImage& image, int width, int height);
// The bytes of a file, empty when it cannot be read.
std::string Bytes(const std::string& path);
bool StartsWith(const std::string& text, const std::string& prefix);
