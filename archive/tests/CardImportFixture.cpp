/*
 * Builds a card, an archive and an operator for the import tests and writes down what the scanner
 * does with them. The constructor links the fakes to one log, SetUp then points the station at the
 * test database, and the scanner itself is made at its first use. Tests paint pictures onto the
 * card, run the import and compare the log, the card's files and the table's rows. The log and the
 * operator's requests have a lock each, as calls may come from the scanner's threads.
 */
#include "archive/tests/CardImportFixture.h"

#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/JpegFile.h"
#include "imaging/TiffFile.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <filesystem>

std::vector<OperatorRequest> ScriptedOperator::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedOperator::ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                                     LONG timeout)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({title, message, type, timeout, false});
    }
    // Called after the lock is released, so a hook may ask for Requests() without blocking on the
    // same mutex.
    if (onRequest) onRequest("notice " + message);
    return 1;
}

int ScriptedOperator::ShowEventSelector(const std::string& title, const std::string& message,
                                        std::string& event, std::string& operatorName, DWORD flags)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({title, message, flags, 0, true});
    }
    if (onRequest) onRequest("selector " + message);
    // Without a script both names stay as the caller passed them, and 1 is the OK answer.
    return onSelector ? onSelector(event, operatorName) : 1;
}

// m_card is built from m_folder, which is therefore declared before it.
CardImportTest::CardImportTest() : m_card(m_folder.Path() + "card/")
{
    std::filesystem::create_directories(m_card);
    m_volumes.SetDrive('E', m_card);
    const auto record = [this](const std::string& entry) { Record(entry); };
    m_volumes.onCall = record;
    m_files.onCall = record;
    m_operator.onRequest = record;
}

void CardImportTest::SetUp()
{
    FP_REQUIRE_ARCHIVE(m_db);
    m_archive.SetConnect(m_db.Connect());
    // The closing slash is needed because paths are made by appending to this setting.
    m_archive.App().m_strDatabasePath = m_folder.Path() + "archivio/";
    std::filesystem::create_directories(m_archive.App().m_strDatabasePath);
}

// Built late so that a test can first set m_copiers and the hooks. It is the last member declared
// and so the first destroyed, while the fakes it points to still exist.
CCardScanner& CardImportTest::Scanner()
{
    if (!m_scanner)
        m_scanner = std::make_unique<CCardScanner>(
            CardImportPlatform{&m_volumes, &m_files, &m_operator,
                               [this](DWORD ms) { Record("pause " + std::to_string(ms)); }, m_copiers});
    return *m_scanner;
}

void CardImportTest::Record(const std::string& entry)
{
    std::lock_guard lock(m_logMutex);
    m_log.push_back(entry);
}

std::vector<std::string> CardImportTest::Log() const
{
    std::lock_guard lock(m_logMutex);
    return m_log;
}

namespace {

// Blue rises along the width, green with the row number, and red repeats along the diagonals every
// 64 pixels, each from lowest to highest. Row 0 is the bottom line, which the picture writers
// below rely on.
void Paint(CImage& image, int width, int height, int lowest, int highest)
{
    image.Create(width, height);
    const int span = highest - lowest;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetRow(y);
        for (int x = 0; x < width; ++x) {
            // The last column reaches highest exactly: at width 800, x = 799 gives span * 799 /
            // 799. The max keeps a picture one pixel wide from dividing by zero.
            row[3 * x] = static_cast<BYTE>(lowest + span * x / std::max(1, width - 1));
            row[3 * x + 1] = static_cast<BYTE>(lowest + span * y / std::max(1, height - 1));
            row[3 * x + 2] = static_cast<BYTE>(lowest + span * ((x + y) % 64) / 63);
        }
    }
}

std::string MakePath(const std::string& card, const std::string& name)
{
    const std::string path = card + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

} // namespace

std::string CardImportTest::CardJpeg(const std::string& name, int width, int height, int lowest, int highest)
{
    CImage image;
    Paint(image, width, height, lowest, highest);
    const std::string path = MakePath(m_card, name);
    // A failed save marks the test as failed but lets it go on, since the ASSERT macros cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(SaveJpeg(image, path, 90));
    return path;
}

// Puts the file together byte by byte in memory, header first. For a type other than these three
// the bytes stay empty.
std::string CardImportTest::CardPicture(const std::string& name, int type, int width, int height)
{
    CImage image;
    Paint(image, width, height, 0, 255);
    std::string bytes;
    // Appends the n lowest bytes of v, the least significant first: put(54, 4) gives 54, 0, 0, 0.
    // Once v is used up zeros follow, so put(0, 16) writes a run of them.
    const auto put = [&bytes](unsigned v, int n) {
        for (int i = 0; i < n; ++i, v >>= 8)
            bytes += static_cast<char>(v & 0xFF);
    };
    const auto row = [&image](int y) { return reinterpret_cast<const char*>(image.GetRow(y)); };
    const unsigned w = unsigned(width);
    const unsigned h = unsigned(height);
    if (type == IMAGE_FILE_BMP) {
        // Bottom-up lines of B, G, R, padded to 4 bytes.
        const unsigned line = (3 * w + 3) & ~3u;
        // The pixels start at 54, after a file header of 14 bytes and an info header of 40. A
        // width of 5 makes lines of 15 bytes padded to 16.
        put('B' | 'M' << 8, 2), put(54 + line * h, 4), put(0, 4), put(54, 4);
        put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(24, 2), put(0, 4), put(line * h, 4), put(0, 16);
        for (int y = 0; y < height; ++y)
            bytes.append(row(y), 3 * w).append(line - 3 * w, '\0');
    } else if (type == IMAGE_FILE_TGA) {
        // Uncompressed true colour, bottom-up lines of B, G, R.
        put(0, 2), put(2, 1), put(0, 5), put(0, 4), put(w, 2), put(h, 2), put(24, 1), put(0, 1);
        // The header above is 18 bytes long, and the lines follow it without padding.
        for (int y = 0; y < height; ++y)
            bytes.append(row(y), 3 * w);
    } else if (type == IMAGE_FILE_PCX) {
        // Lines from the top, each as its red, green and blue planes; bytes of 0xC0 and up as runs of one.
        put(10, 1), put(5, 1), put(1, 1), put(8, 1), put(0, 4), put(w - 1, 2), put(h - 1, 2), put(0, 4);
        // Completes the 128-byte header: an empty palette, three planes and w bytes for each line
        // of a plane.
        put(0, 48), put(0, 1), put(3, 1), put(w, 2), put(1, 2), put(0, 58);
        // Counts down because row 0 is the bottom line, and takes plane 2 first because red is the
        // third byte of a pixel.
        for (int y = height - 1; y >= 0; --y)
            for (int plane = 2; plane >= 0; --plane)
                for (unsigned x = 0; x < w; ++x) {
                    const BYTE v = image.GetRow(y)[3 * x + unsigned(plane)];
                    // A reader takes a byte with both top bits set for a run length, so such a
                    // value needs a run of one before it: 0xC8 becomes C1 C8, while 0x40 stands
                    // alone.
                    if (v >= 0xC0) bytes += '\xC1';
                    bytes += static_cast<char>(v);
                }
    }
    const std::string path = MakePath(m_card, name);
    EXPECT_TRUE(fp::WriteFileAtomic(path, bytes));
    return path;
}

void PaintCardPicture(CImage& image, int width, int height)
{
    Paint(image, width, height, 0, 255);
}

std::string CardImportTest::CardTiff(const std::string& name, int width, int height)
{
    CImage image;
    Paint(image, width, height, 0, 255);
    const std::string path = MakePath(m_card, name);
    EXPECT_TRUE(SaveTiff(image, path));
    return path;
}

void CardImportTest::WriteFilmIni(const std::string& text)
{
    ASSERT_TRUE(fp::WriteFileAtomic(m_card + "film.ini", text));
}

std::string CardImportTest::FilmIniText() const
{
    return Bytes(m_card + "film.ini");
}

// Follows the database path that SetUp sets: operator MARIO and roll 12 give
// archivio/images/MARIO/12/ below the temporary folder.
std::string CardImportTest::RollFolder(const std::string& op, int roll) const
{
    return m_folder.Path() + "archivio/images/" + op + "/" + std::to_string(roll) + "/";
}

std::vector<std::string> CardImportTest::CardPictures() const
{
    std::vector<std::string> files;
    // Comparing just the start of the name also leaves out a copy that adds an ending to film.ini.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_card))
        if (entry.is_regular_file() && !StartsWith(entry.path().filename(), "film.ini"))
            files.push_back(entry.path().string().substr(m_card.size()));
    // The order in which a folder is walked is not defined, so the names are sorted to be
    // comparable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string CardImportTest::Rows() const
{
    return m_db.Sql(
        "SELECT operatore, evento, rullino, contatore, nome_file FROM fotografie ORDER BY contatore");
}

// A missing file and an empty one give the same result, so a test that must tell them apart has to
// check for the file itself.
std::string Bytes(const std::string& path)
{
    return fp::ReadWholeFile(path).value_or("");
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
