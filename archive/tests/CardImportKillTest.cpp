// A cut at any moment of an import (the station killed, the power lost, the card pulled): a child process
// runs the import and is killed at its k-th change on disk, for every k until an import runs to its end.
// After each cut no photo is lost or half-written, and the next pass finishes the roll.
#include "archive/tests/CardImportFixture.h"
#include "imaging/Image.h"
#include "imaging/PreviewTrailer.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kFilmIni[] = "OPERATOR=ROSSI\r\nFILM=12\r\nEVENT=SPOSI\r\n";
const char kNextFilmIni[] = "OPERATOR=ROSSI\r\nFILM=1\r\nEVENT=SPOSI\r\n";
constexpr int kMostChanges = 200;

class CardImportKill : public CardImportTest
{
protected:
    void SetUp() override
    {
        CardImportTest::SetUp();
        m_archive.App().WriteProfileInt("Import Setting", "Stretch", 0);
        m_copiers = 2;
        int lowest = 0;
        for (const char* name : {"A.JPG", "DCIM/B.JPG", "DCIM/C.JPG"})
            m_originals[name] = Bytes(CardJpeg(name, 800, 600, lowest += 20, 255));
    }

    void Reset()
    {
        std::filesystem::remove_all(m_card);
        std::filesystem::remove_all(m_folder.Path() + "archivio/images");
        for (const auto& [name, bytes] : m_originals) {
            std::filesystem::create_directories(std::filesystem::path(m_card + name).parent_path());
            std::ofstream(m_card + name, std::ios::binary) << bytes;
        }
        WriteFilmIni(kFilmIni);
        m_db.Sql("DELETE FROM fotografie; DELETE FROM story;");
        m_archive.App().WriteProfileInt("Film Setting", "Next Film Number", 1);
    }

    // True when the import ran to its end, false when it was cut at change k.
    bool ImportCutAt(int k)
    {
        CCardScanner& scanner = Scanner();
        const pid_t pid = fork();
        if (pid == 0) {
            const int before = m_files.Changes(); // those of the passes before this one
            m_files.decide = [k, before](const FaultyFileOps::Call& call) {
                return call.index == before + k ? FaultyFileOps::Verdict::Kill : FaultyFileOps::Verdict::Run;
            };
            scanner.ImportCard("E");
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "cut at " << k << ": status " << status;
        return WIFEXITED(status);
    }

    // The original a stored photo is a copy of (its bytes and a preview trailer), or empty.
    std::string CopyOf(const std::string& path) const
    {
        const std::string stored = Bytes(path);
        CImage preview;
        for (const auto& [name, bytes] : m_originals)
            if (stored.size() > bytes.size() && StartsWith(stored, bytes) &&
                LoadPreview(preview, path, 0, 256))
                return name;
        return {};
    }

    // Every card picture on the card or complete in the archive with its row; no partial file under an
    // archive name; film.ini whole.
    void ExpectNothingLost(int k)
    {
        SCOPED_TRACE("cut at " + std::to_string(k));
        const std::string text = FilmIniText();
        EXPECT_TRUE(text == kFilmIni || text == kNextFilmIni) << text;
        const std::string roll = RollFolder("ROSSI", 12);
        std::map<std::string, std::string> archived; // archive name -> original
        if (std::filesystem::exists(roll))
            for (const auto& entry : std::filesystem::directory_iterator(roll)) {
                const std::string name = entry.path().filename();
                if (StartsWith(name, ".import-")) continue; // a staging file: no archive name
                archived[name] = CopyOf(entry.path());
                EXPECT_NE(archived[name], "") << name << " is not a whole photo";
            }
        std::map<std::string, bool> filed;
        const std::string rows = m_db.Sql("SELECT nome_file FROM fotografie");
        std::istringstream lines(rows);
        for (std::string name; std::getline(lines, name);) {
            ASSERT_TRUE(archived.count(name)) << "a row without its photo: " << name;
            filed[archived[name]] = true;
        }
        for (const auto& [name, bytes] : m_originals)
            EXPECT_TRUE(Bytes(m_card + name) == bytes || filed[name]) << name << " is lost";
    }

    std::map<std::string, std::string> m_originals;
};

TEST_F(CardImportKill, NoCutLosesOrHalfWritesAPhotoAndTheNextPassFinishesTheRoll)
{
    int k = 1;
    for (; k <= kMostChanges; ++k) {
        Reset();
        const bool finished = ImportCutAt(k);
        ExpectNothingLost(k);
        if (finished) break;

        Import();
        SCOPED_TRACE("second pass after a cut at " + std::to_string(k));
        EXPECT_TRUE(CardPictures().empty());
        const std::string text = FilmIniText();
        EXPECT_TRUE(StartsWith(text, "OPERATOR=ROSSI\r\nFILM=")) << text;
        std::map<std::string, bool> filed;
        const std::string rows = m_db.Sql("SELECT nome_file FROM fotografie");
        std::istringstream lines(rows);
        for (std::string name; std::getline(lines, name);)
            filed[CopyOf(RollFolder("ROSSI", 12) + name)] = true;
        for (const auto& [name, bytes] : m_originals)
            EXPECT_TRUE(filed[name]) << name << "\n" << rows;
        if (HasFailure()) break;
    }
    EXPECT_GT(k, 10) << "the import changes too little to have been cut anywhere";
    EXPECT_LE(k, kMostChanges) << "the import never ran to its end";
}

} // namespace
