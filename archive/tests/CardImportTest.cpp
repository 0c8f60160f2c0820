// The import of a card as one roll: copies, trailers, rows, counters, the card cleaned and prepared for the
// next roll, and what the operator is told.
#include "archive/tests/CardImportFixture.h"
#include "imaging/Image.h"
#include "imaging/ImageFileType.h"
#include "imaging/JpegFile.h"
#include "imaging/PreviewTrailer.h"
#include "platform/testing/RawCameraFile.h"
#include "platform/win/Files.h"
#include "testing/PhotoCdFile.h"

#include <filesystem>
#include <fstream>

namespace {

// Lower case on purpose: the import writes film.ini back in upper case, so a test that expects
// kFilmIni afterwards proves that the file was not rewritten at all.
const char kFilmIni[] = "operator=rossi\r\nfilm=12\r\nevent=sposi\r\n";
const char kStarts[] = "Inizio copia rullino 12 dell'operatore ROSSI";
// Compared character for character, the two spaces before "è" included. The last number is the one
// now in the card's film.ini, not the roll just filed.
const char kDone[] = "Copia rullino 12 terminata.\nIl nuovo numero rullino dell'operatore ROSSI  è 1";

// The width check also rejects a load that reports success but leaves the image empty.
bool HasTrailer(const std::string& path)
{
    CImage preview;
    return LoadPreview(preview, path, 0, 256) && preview.GetWidth() > 0;
}

// Gives the first match only. A missing entry gives npos, the largest size_t, so in a comparison
// it counts as later than every entry that was found; check for npos where the presence itself
// matters.
size_t IndexOf(const std::vector<std::string>& log, const std::string& entry)
{
    const auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? std::string::npos : static_cast<size_t>(it - log.begin());
}

// The first entry that starts with `prefix`.
size_t IndexOfPrefix(const std::vector<std::string>& log, const std::string& prefix)
{
    // For entries whose tail does not matter to the test, such as a notice with its text.
    for (size_t i = 0; i < log.size(); ++i)
        if (StartsWith(log[i], prefix)) return i;
    return std::string::npos;
}

// The int packs two settings, unpacked at the top of the test: 0 copies on one thread, 1 stretches
// on one thread, 2 copies on four threads, 3 stretches on four. The rows expected are the same for
// all of them.
class CardImportMainPath : public CardImportTest, public ::testing::WithParamInterface<int>
{
};

// Three JPEGs, copied ("Stretch" 0) or re-encoded with levels ("Stretch" 1), and a TIFF, re-encoded either
// way, on one or several copier threads.
TEST_P(CardImportMainPath, FilesTheCardAsOneRollAndPreparesItForTheNext)
{
    const int stretch = GetParam() % 2;
    m_copiers = GetParam() < 2 ? 1 : 4;
    m_archive.App().WriteProfileInt("Import Setting", "Stretch", stretch);
    WriteFilmIni(kFilmIni);
    // The bytes are read before the import because it deletes the card files; they are the
    // reference for the prefix check below. The narrow levels 40 to 180 leave room for the stretch
    // to show.
    const std::string a = Bytes(CardJpeg("A.JPG", 800, 600, 40, 180));
    const std::string b = Bytes(CardJpeg("DCIM/100/B.JPG"));
    const std::string c = Bytes(CardJpeg("DCIM/100/C.jpeg"));
    CardTiff("DCIM/100/D.TIF");

    Import();

    const std::string roll = RollFolder("ROSSI", 12);
    // The counters follow the order of the card's listing, the root before DCIM, also when four
    // copiers finish in another order. Whatever the extension on the card, the archive name ends
    // in .jpg.
    EXPECT_EQ(
        Rows(),
        "ROSSI|SPOSI|12|1|A.jpg\nROSSI|SPOSI|12|2|B.jpg\nROSSI|SPOSI|12|3|C.jpg\nROSSI|SPOSI|12|4|D.jpg");
    EXPECT_EQ(m_db.Sql("SELECT operatore, importate, stampate, formato_carta FROM story"), "ROSSI|4|0|-1");
    int names = 0;
    for (const auto& [name, original] :
         {std::pair{"A.jpg", a}, std::pair{"B.jpg", b}, std::pair{"C.jpg", c}}) {
        const std::string stored = Bytes(roll + name);
        EXPECT_TRUE(HasTrailer(roll + name)) << name;
        // A copy keeps the card's bytes and has the trailer behind them, so the original must be a
        // prefix of the stored file. A stretched photo is encoded anew, so there the prefix must
        // not match.
        EXPECT_EQ(StartsWith(stored, original), stretch == 0) << name;
        ++names;
    }
    // The TIFF is always decoded and stored as a JPEG.
    int w = 0;
    int h = 0;
    // Reading the size as a JPEG shows that the TIFF was converted and not just copied under a
    // .jpg name.
    EXPECT_TRUE(GetJpegSize(roll + "D.jpg", w, h));
    EXPECT_EQ(w, 800);
    EXPECT_TRUE(HasTrailer(roll + "D.jpg"));
    ++names;
    // Counts each entry in the folder, hidden ones too: the three JPEGs and the converted TIFF
    // make 4, and a staging file left behind would make it 5.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(roll), {}), names); // no staging file left
    if (stretch) {
        // The levels 40..180 of A stretched out (as far as the JPEG's own noise lets them).
        CImage image;
        ASSERT_TRUE(LoadJpeg(image, roll + "A.jpg", 0, 1));
        // Reads the first byte of the leftmost and of the rightmost pixel, at three bytes a pixel,
        // so the last of 800 pixels starts at 3 * 799. Without a stretch they would be near 40 and
        // 180 and miss both limits.
        EXPECT_LT(image.GetRow(300)[0], 32);
        EXPECT_GT(image.GetRow(300)[3 * 799], 200);
    }
    EXPECT_EQ(CardPictures(), std::vector<std::string>{});
    EXPECT_EQ(FilmIniText(), "OPERATOR=ROSSI\r\nFILM=1\r\nEVENT=SPOSI\r\n");

    const std::vector<OperatorRequest> requests = m_operator.Requests();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "FOTO PIAZZA");
    EXPECT_EQ(requests[0].message, kStarts);
    EXPECT_EQ(requests[0].timeout, 2);
    EXPECT_EQ(requests[1].message, kDone);
    EXPECT_EQ(requests[1].timeout, 0);
    EXPECT_EQ(requests[1].type, 0u);

    // Each card file goes only after its copy is on disk under its name; the card is synced after the last
    // change to it and before the notice, after the pause.
    const std::vector<std::string> log = m_operator.Requests().empty() ? std::vector<std::string>{} : Log();
    for (const char* name : {"A", "B", "C"}) {
        const size_t rename = IndexOf(log, "rename " + roll + name + ".jpg");
        // The first sync of the folder in the log may belong to another photo, so this index only
        // shows that the folder was synced at all; the search below ties a sync to this photo.
        const size_t synced = IndexOf(log, "syncdir " + roll);
        ASSERT_NE(rename, std::string::npos) << name;
        ASSERT_NE(synced, std::string::npos);
        const std::string card = std::string(name) == "A"
                                     ? m_card + "A.JPG"
                                     : m_card + "DCIM/100/" + name + (name[0] == 'C' ? ".jpeg" : ".JPG");
        const size_t unlink = IndexOf(log, "unlink " + card);
        EXPECT_LT(rename, unlink) << name;
        // Searches only between this photo's rename and the removal of its card file. std::find
        // returns the end of that range, the position of the unlink, when no sync lies in it, and
        // then the check fails. Without that sync a power cut could lose the new name after the
        // original had gone.
        EXPECT_NE(std::find(log.begin() + static_cast<long>(rename), log.begin() + static_cast<long>(unlink),
                            "syncdir " + roll),
                  log.begin() + static_cast<long>(unlink))
            << name;
    }
    // film.ini is replaced by a rename, so its name leads to either the old text or the new one,
    // never to a half-written file. It counts as a change to the card and must come before the
    // sync.
    const size_t filmIni = IndexOf(log, "rename " + m_card + "film.ini");
    const size_t sync = IndexOf(log, "sync E");
    const size_t pause = IndexOf(log, "pause 4000");
    const size_t notice = IndexOf(log, std::string("notice ") + kDone);
    EXPECT_LT(filmIni, sync);
    EXPECT_LT(sync, pause);
    EXPECT_LT(pause, notice);
    // Nothing in this test switches "Unmount Volume" on, so the card is synced but stays mounted.
    EXPECT_EQ(IndexOf(log, "dismount E"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StretchAndCopiers, CardImportMainPath, ::testing::Values(0, 1, 2, 3));

TEST_F(CardImportTest, EachCardFileGoesOnlyAfterItsRowIsWritten)
{
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    CardJpeg("B.JPG");
    std::vector<std::string> rowsAtUnlink;
    // The hook is asked before the call is carried out, so the query sees the table as it stands
    // while the card file still exists.
    m_files.decide = [&](const FaultyFileOps::Call& call) {
        if (call.what == "unlink" && StartsWith(call.path, m_card))
            rowsAtUnlink.push_back(m_db.Sql("SELECT nome_file FROM fotografie ORDER BY contatore"));
        return FaultyFileOps::Verdict::Run;
    };
    Import();
    // One row at the first removal and two at the second: each photo goes through row and removal
    // by itself, so a cut between two photos leaves no card file deleted ahead of its row.
    EXPECT_EQ(rowsAtUnlink, (std::vector<std::string>{"A.jpg", "A.jpg\nB.jpg"}));
}

TEST_F(CardImportTest, TooSmallJpegsGoFromTheCardWhateverCardDeleteSaysButTiffsAndRawFilesStay)
{
    // With 0 a photo that was filed stays on the card, which is why BIG.JPG is both in the rows
    // and still among the card's pictures.
    m_archive.App().WriteProfileInt("Program Setting", "Card Delete", 0);
    WriteFilmIni(kFilmIni);
    CardJpeg("SMALL.JPG", 500, 300);
    CardJpeg("BIG.JPG");
    CardTiff("RAW.TIF", 160, 120); // a raw camera file opens with a small picture
    CardTiff("RAW.NEF");           // or with a big one, which is not the photo
    Import();
    // RAW.NEF holds the same kind of TIFF data that is filed from a .TIF elsewhere, yet it gets no
    // row: the extension marks it as a raw file whose readable picture is not the photo. Neither
    // it nor the small TIFF may be deleted, since nothing of them was filed.
    EXPECT_EQ(CardPictures(), (std::vector<std::string>{"BIG.JPG", "RAW.NEF", "RAW.TIF"}));
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|BIG.jpg");
}

// A raw file that the camera SDK reads whole is filed as a JPEG of its picture and goes from the card; one it
// cannot read stays, even when its preview would read, and so does a small one. A Photo CD file is filed at
// its 4Base size.
TEST_F(CardImportTest, RawFilesGoOnlyWhenTheirRawPictureIsFiled)
{
    WriteFilmIni(kFilmIni);
    const std::string raw = QuadrantRawFile(800, 600);
    std::filesystem::create_directories(m_card + "DCIM");
    ASSERT_TRUE(fp::WriteFileAtomic(m_card + "DCIM/DSC_0001.NEF", raw));
    // Half of a good raw file, so its name and its beginning are right but the picture cannot be
    // read whole.
    ASSERT_TRUE(fp::WriteFileAtomic(m_card + "DCIM/DSC_0002.NEF", raw.substr(0, raw.size() / 2)));
    ASSERT_TRUE(
        fp::WriteFileAtomic(m_card + "DCIM/DSC_0003.DNG", RawFileWithPreview(900, 700, 800, 600, true)));
    ASSERT_TRUE(fp::WriteFileAtomic(m_card + "DCIM/SMALL.DNG", QuadrantRawFile(160, 120)));
    ASSERT_TRUE(fp::WriteFileAtomic(m_card + "IMG0001.PCD",
                                    photocd::PlainImagePack({128, photocd::kGreyC1, photocd::kGreyC2})));
    int w = 0;
    int h = 0;
    // These two checks secure the premise of the test: the DNG is recognised as a camera file and
    // its preview does load. So if it stays on the card, that is because a preview is not accepted
    // in place of the raw picture.
    ASSERT_EQ(GetImageFileType(m_card + "DCIM/DSC_0003.DNG", w, h), IMAGE_FILE_CAMERA_SDK);
    CImage preview;
    ASSERT_TRUE(preview.Load(m_card + "DCIM/DSC_0003.DNG", 1, 1)); // the preview, through the TIFF reader

    // Whatever is written to stderr during the import is taken out of the test's output and
    // dropped; no check depends on it.
    testing::internal::CaptureStderr();
    Import();
    testing::internal::GetCapturedStderr();

    // The file in the root is listed before those in DCIM and so gets counter 1. The raw files
    // that were not filed use up no counter.
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|IMG0001.jpg\nROSSI|SPOSI|12|2|DSC_0001.jpg");
    EXPECT_EQ(CardPictures(),
              (std::vector<std::string>{"DCIM/DSC_0002.NEF", "DCIM/DSC_0003.DNG", "DCIM/SMALL.DNG"}));
    const std::string roll = RollFolder("ROSSI", 12);
    CImage stored;
    ASSERT_TRUE(LoadJpeg(stored, roll + "DSC_0001.jpg", 0, 1));
    ASSERT_EQ(stored.GetWidth(), 800);
    ASSERT_EQ(stored.GetHeight(), 600);
    // Rows count from the bottom, so row 599 of 600 is the top one, and a pixel is stored blue,
    // green, red, so index 2 is red. A picture filed upside down or with its channels swapped
    // would fail the two limits.
    const BYTE* topLeft = stored.GetRow(599) + 3 * 10;
    const BYTE* bottomRight = stored.GetRow(10) + 3 * 790;
    EXPECT_GT(topLeft[2], 200);
    EXPECT_LT(bottomRight[2], 100); // deep blue: little red
    EXPECT_TRUE(HasTrailer(roll + "DSC_0001.jpg"));
    ASSERT_TRUE(LoadJpeg(stored, roll + "IMG0001.jpg", 0, 1));
    EXPECT_EQ(stored.GetWidth(), 1536);
    EXPECT_EQ(stored.GetHeight(), 1024);
}

// BMP, PCX, TGA and TIFF pictures are decoded and filed as JPEGs, without level changes when "Stretch" is 0;
// too small ones of the single-picture formats go from the card, and one that cannot be read stays there.
TEST_F(CardImportTest, PicturesOfEveryFormatAreFiledAsJpegs)
{
    // Without the stretch the stored levels can be compared with the painted ones further down.
    m_archive.App().WriteProfileInt("Import Setting", "Stretch", 0);
    WriteFilmIni(kFilmIni);
    CardPicture("P.BMP", IMAGE_FILE_BMP);
    CardPicture("Q.PCX", IMAGE_FILE_PCX);
    CardPicture("R.TGA", IMAGE_FILE_TGA);
    CardPicture("S.BMP", IMAGE_FILE_BMP, 500, 300);
    CardPicture("T.PCX", IMAGE_FILE_PCX, 500, 300);
    CardPicture("U.TGA", IMAGE_FILE_TGA, 500, 300);
    // A clip whose first bytes pass for a small TGA header (type 1, 100 x 50) but whose colour map does not
    // read: no picture, so it stays.
    std::string clip(18, '\0');
    clip[2] = 1, clip[5] = 4, clip[7] = 8, clip[12] = 100, clip[14] = 50, clip[16] = 8;
    // A 100 x 50 picture would be too small and so be deleted. The clip may stay only because a
    // file must really read as a picture before its size can condemn it.
    ASSERT_TRUE(fp::WriteFileAtomic(m_card + "CLIP.MOV", clip + std::string(5000, '\x11')));
    const std::string cut = CardPicture("V.BMP", IMAGE_FILE_BMP);
    // The header still promises the full 800 x 600 picture, but the last 1000 bytes of it are
    // missing.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1000);
    // Both files lead to the archive name IMG1.jpg. The JPEG is listed first and gets it; the TIFF
    // becomes IMG10.jpg, the name with a 0 added.
    CardJpeg("DCIM/100/IMG1.JPG");
    CardTiff("DCIM/101/IMG1.TIF");

    Import();

    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|P.jpg\nROSSI|SPOSI|12|2|Q.jpg\nROSSI|SPOSI|12|3|R.jpg\n"
                      "ROSSI|SPOSI|12|4|IMG1.jpg\nROSSI|SPOSI|12|5|IMG10.jpg");
    EXPECT_EQ(CardPictures(), (std::vector<std::string>{"CLIP.MOV", "V.BMP"}));
    CImage painted;
    PaintCardPicture(painted, 800, 600);
    const std::string roll = RollFolder("ROSSI", 12);
    // IMG1.jpg is left out because it comes from CardJpeg and not from the painted picture. The
    // tolerance of 12 levels allows for JPEG loss, while the points near different edges would
    // show a flipped or mirrored picture.
    for (const char* name : {"P.jpg", "Q.jpg", "R.jpg", "IMG10.jpg"}) {
        EXPECT_TRUE(HasTrailer(roll + name)) << name;
        CImage stored;
        ASSERT_TRUE(LoadJpeg(stored, roll + name, 0, 1)) << name;
        ASSERT_EQ(stored.GetWidth(), 800) << name;
        ASSERT_EQ(stored.GetHeight(), 600) << name;
        // The levels are the card's (no stretch), each channel in its place and the picture upright.
        for (const auto& [x, y] :
             {std::pair{10, 10}, std::pair{790, 20}, std::pair{400, 590}, std::pair{30, 500}})
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(stored.GetRow(y)[3 * x + c], painted.GetRow(y)[3 * x + c], 12)
                    << name << " at " << x << "," << y << " channel " << c;
    }
}

TEST_F(CardImportTest, ACardOfOnlyTooSmallPicturesIsCleanedAndAnnounced)
{
    m_archive.App().WriteProfileInt("Program Setting", "Unmount Volume", 1);
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG", 500, 300);
    // Wider than the other one but low: 640 x 399 counts as too small as well.
    CardJpeg("B.JPG", 640, 399);
    Import();
    EXPECT_TRUE(CardPictures().empty());
    EXPECT_EQ(Rows(), "");
    // No photo was filed, so the roll is still unused and its number must stay on the card; for
    // the same reason only the notice with the roll number appears and none about a finished copy.
    EXPECT_EQ(FilmIniText(), kFilmIni);
    const std::vector<OperatorRequest> requests = m_operator.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].message, "Numero rullino 12 dell'operatore ROSSI");
    EXPECT_EQ(requests[0].timeout, 2);
    const std::vector<std::string> log = Log();
    // The order matters to the operator: once the notice is up the card may be pulled, so it must
    // be written out and dismounted by then.
    EXPECT_LT(IndexOf(log, "sync E"), IndexOf(log, "dismount E"));
    EXPECT_LT(IndexOf(log, "dismount E"), IndexOfPrefix(log, "notice "));
}

TEST_F(CardImportTest, PicturesOfOneNameGetTheNextFreeArchiveName)
{
    WriteFilmIni(kFilmIni);
    // The name is taken without its extension, so all three ask for IMG1.jpg. The first gets it,
    // the next ones get a digit added: IMG1 and 0 give IMG10, IMG1 and 1 give IMG11.
    CardJpeg("IMG1.JPG");
    CardJpeg("DCIM/IMG1.JPG");
    CardJpeg("DCIM/IMG1.jpeg");
    Import();
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|IMG1.jpg\nROSSI|SPOSI|12|2|IMG10.jpg\nROSSI|SPOSI|12|3|IMG11.jpg");
}

TEST_F(CardImportTest, ANameTakenByAnotherStationMeanwhileIsNeverOverwritten)
{
    WriteFilmIni(kFilmIni);
    CardJpeg("IMG1.JPG");
    const std::string roll = RollFolder("ROSSI", 12);
    // Because the hook runs just before the rename, the name was still free when the import chose
    // it. Only a rename that refuses an existing target can notice the other file; the import must
    // then go on to the next name.
    m_files.decide = [&](const FaultyFileOps::Call& call) {
        // The other station files its IMG1.jpg between this one's look and its rename.
        if (call.what == "rename" && call.path == roll + "IMG1.jpg")
            std::ofstream(roll + "IMG1.jpg") << "altra";
        return FaultyFileOps::Verdict::Run;
    };
    Import();
    EXPECT_EQ(Bytes(roll + "IMG1.jpg"), "altra");
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|IMG10.jpg");
}

TEST_F(CardImportTest, WithoutCardDeleteTheCardStaysAndTheNextPassContinuesTheRoll)
{
    m_archive.App().WriteProfileInt("Program Setting", "Card Delete", 0);
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    CardJpeg("B.JPG");
    Import();
    Import();
    EXPECT_EQ(CardPictures(), (std::vector<std::string>{"A.JPG", "B.JPG"}));
    EXPECT_EQ(FilmIniText(), kFilmIni);
    // The card still says roll 12 and still holds both pictures, so the second pass files them
    // again under new names with counters 3 and 4. The passes book 2 and then 4, which gives the 6
    // checked below.
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg\nROSSI|SPOSI|12|2|B.jpg\nROSSI|SPOSI|12|3|A0.jpg\n"
                      "ROSSI|SPOSI|12|4|B0.jpg");
    // Each pass books the roll's highest counter.
    EXPECT_EQ(m_db.Sql("SELECT importate FROM story"), "6");
    // film.ini was not changed, so the number announced is the old 12.
    EXPECT_EQ(m_operator.Requests().back().message,
              "Copia rullino 12 terminata.\nIl nuovo numero rullino dell'operatore ROSSI  è 12");
}

TEST_F(CardImportTest, TheSelectorChoosesEventAndOperatorAndEscKeepsFilmIni)
{
    m_archive.App().WriteProfileInt("Program Setting", "Ask for event", 1);
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    // Both strings are passed by reference: they arrive filled with the values of film.ini in
    // upper case, and what the selector leaves in them counts when it returns 1.
    m_operator.onSelector = [](std::string& event, std::string& op) {
        EXPECT_EQ(event, "SPOSI");
        EXPECT_EQ(op, "ROSSI");
        return 2; // Esc: the selector gives back what it was given
    };
    Import();
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg");
    ASSERT_FALSE(m_operator.Requests().empty());
    EXPECT_TRUE(m_operator.Requests()[0].selector);
    EXPECT_EQ(m_operator.Requests()[0].message, "Selezionare evento ed operatore per rullino 12");
    EXPECT_EQ(m_operator.Requests()[0].type, 3u);

    CardJpeg("B.JPG");
    // The first import left FILM=1 on the card; writing the text again puts B.JPG on roll 12 as
    // well.
    WriteFilmIni(kFilmIni);
    m_operator.onSelector = [](std::string& event, std::string& op) {
        event = "BATTESIMO";
        op = "";
        return 1;
    };
    Import();
    // A search, since the row of A.JPG is still there. An empty operator is filed as "NULL", and
    // as that is another operator than ROSSI, roll 12 starts again at counter 1.
    EXPECT_NE(Rows().find("NULL|BATTESIMO|12|1|B.jpg"), std::string::npos);
    EXPECT_EQ(FilmIniText(), "OPERATOR=NULL\r\nFILM=2\r\nEVENT=BATTESIMO\r\n");
}

TEST_F(CardImportTest, NothingHappensWithoutAMediumOrAFilmIni)
{
    CardJpeg("A.JPG");
    // film.ini and a picture are both in place here, so the absent medium alone must stop the
    // first pass. The second pass gets past the medium and must stop at the missing film.ini.
    m_volumes.SetMedium('E', MediumState::Absent);
    WriteFilmIni(kFilmIni);
    Import();
    m_volumes.SetMedium('E', MediumState::CannotOpen); // a reader that cannot be asked goes on
    std::filesystem::remove(m_card + "film.ini");
    Import();
    EXPECT_EQ(CardPictures(), std::vector<std::string>{"A.JPG"});
    EXPECT_TRUE(m_operator.Requests().empty());
    // Covers both passes: not one change on disk, which also rules out an empty archive folder or
    // a temporary file.
    EXPECT_EQ(m_files.Changes(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "archivio/images"));
}

TEST_F(CardImportTest, AnOperatorNameThatIsNoFolderNameRefusesTheCard)
{
    // As folder names these would lead out of the operator's place in the archive or split into
    // two folders. The refusal must come before the cleaning, so even SMALL.JPG stays.
    for (const char* op : {"../x", "..", "A/B"}) {
        WriteFilmIni(std::string("OPERATOR=") + op + "\r\nFILM=3\r\n");
        CardJpeg("A.JPG");
        CardJpeg("SMALL.JPG", 100, 100);
        Import();
        EXPECT_EQ(CardPictures(), (std::vector<std::string>{"A.JPG", "SMALL.JPG"})) << op;
        ASSERT_FALSE(m_operator.Requests().empty());
        EXPECT_NE(m_operator.Requests().back().message.find("non valido"), std::string::npos);
    }
    // Named in the selector.
    m_archive.App().WriteProfileInt("Program Setting", "Ask for event", 1);
    // The name in film.ini is good this time, so only a check made after the selector can refuse
    // the card.
    WriteFilmIni(kFilmIni);
    m_operator.onSelector = [](std::string&, std::string& op) {
        op = "../../etc";
        return 1;
    };
    Import();
    // SMALL.JPG was still there after the loop and is gone now: with a good name in film.ini the
    // too small pictures are cleaned away even though the selector's name is then refused. A.JPG
    // was not filed and must stay.
    EXPECT_EQ(CardPictures(), std::vector<std::string>{"A.JPG"});
    EXPECT_EQ(Rows(), "");
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "archivio/images"));
}

TEST_F(CardImportTest, TheListingFollowsNoLink)
{
    WriteFilmIni(kFilmIni);
    CardJpeg("DCIM/A.JPG");
    const std::string outside = m_folder.Path() + "fuori/";
    std::filesystem::create_directories(outside);
    CImage image;
    image.Create(800, 600);
    ASSERT_TRUE(SaveJpeg(image, outside + "X.JPG", 90));
    // Following this link would lead back into the card without end; the two links below would
    // bring in, and then delete, a picture that is not on the card.
    std::filesystem::create_directory_symlink(m_card, m_card + "DCIM/loop");
    std::filesystem::create_directory_symlink(outside, m_card + "fuori");
    std::filesystem::create_symlink(outside + "X.JPG", m_card + "X.JPG");
    Import();
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg");
    // The import deletes what it has filed, so the file outside must be there afterwards as well
    // as missing from the rows.
    EXPECT_TRUE(std::filesystem::exists(outside + "X.JPG"));
}

TEST_F(CardImportTest, ATruncatedJpegIsNotReencodedAndStaysOnTheCard)
{
    WriteFilmIni(kFilmIni);
    const std::string path = CardJpeg("A.JPG");
    const std::string whole = Bytes(path);
    // The beginning with the picture's size survives and only the image data is cut, so the damage
    // shows when the picture is decoded and not when it is measured.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() * 2 / 3);
    CardJpeg("B.JPG");
    Import();
    // B.jpg gets counter 1: a picture that fails leaves no gap in the numbering.
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|B.jpg");
    EXPECT_EQ(CardPictures(), std::vector<std::string>{"A.JPG"});
}

TEST_F(CardImportTest, ACardPulledAtTheSecondPictureLosesNothing)
{
    m_archive.App().WriteProfileInt("Import Setting", "Stretch", 0);
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    CardJpeg("B.JPG");
    CardJpeg("C.JPG");
    const std::string pulled = m_folder.Path() + "tolta";
    int opened = 0;
    m_files.decide = [&](const FaultyFileOps::Call& call) {
        // The order of the conditions matters: the counter goes up only for opens on the card. At
        // the second one the whole folder moves away, so B.JPG, C.JPG and film.ini vanish
        // together.
        if (call.what == "open" && StartsWith(call.path, m_card) && ++opened == 2)
            std::filesystem::rename(m_card, pulled);
        return FaultyFileOps::Verdict::Run;
    };
    Import();
    // The card is put back so that its contents can be checked. A.JPG is missing from it because
    // it had been filed and removed before the pull.
    std::filesystem::rename(pulled, m_card);
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg");
    EXPECT_EQ(CardPictures(), (std::vector<std::string>{"B.JPG", "C.JPG"}));
    EXPECT_EQ(FilmIniText(), kFilmIni);
    EXPECT_EQ(
        m_operator.Requests().back().message,
        "Copia rullino 12 terminata.\nImpossibile ripulire o aggiornare la scheda dell'operatore ROSSI:\n"
        "sulla scheda il numero rullino è 12");
}

TEST_F(CardImportTest, ARowThatCannotBeWrittenKeepsThePictureOnTheCard)
{
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    CardJpeg("B.JPG");
    CardJpeg("C.JPG");
    // The trigger refuses the row of B.jpg alone, after its file has been copied.
    m_db.Sql("CREATE TRIGGER refuse BEFORE INSERT ON fotografie WHEN NEW.nome_file = 'B.jpg' "
             "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END;");
    Import();
    // C.jpg takes counter 2, the one B.jpg could not use. The copy of B.jpg must also leave the
    // archive, or a file would stay there without a row.
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg\nROSSI|SPOSI|12|2|C.jpg");
    EXPECT_EQ(CardPictures(), std::vector<std::string>{"B.JPG"});
    EXPECT_FALSE(std::filesystem::exists(RollFolder("ROSSI", 12) + "B.jpg"));
    EXPECT_EQ(m_archive.Boxes().size(), 1u);
}

TEST_F(CardImportTest, AReadOnlyCardIsFiledAndTheNoticeSaysItWasNotCleaned)
{
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    m_files.failErrno = EROFS;
    m_files.decide = [&](const FaultyFileOps::Call& call) {
        // Changes are counted from 1, so calls with index 0 still run and the picture can be read
        // from the card; each change to the card fails as on a read-only file system.
        return call.index > 0 && StartsWith(call.path, m_card) ? FaultyFileOps::Verdict::Fail
                                                               : FaultyFileOps::Verdict::Run;
    };
    Import();
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg");
    EXPECT_EQ(CardPictures(), std::vector<std::string>{"A.JPG"});
    EXPECT_EQ(FilmIniText(), kFilmIni);
    EXPECT_NE(m_operator.Requests().back().message.find("Impossibile ripulire"), std::string::npos);
    // 77 is just the default passed in: getting it back means the key was never written, so no
    // roll number was used up for a card that could not take it.
    EXPECT_EQ(m_archive.App().GetProfileInt("Film Setting", "Next Film Number", 77), 77u); // no number taken
}

TEST_F(CardImportTest, WithoutARollNumberFilmIniStaysAsItWas)
{
    WriteFilmIni(kFilmIni);
    CardJpeg("A.JPG");
    // The server is stopped and the program told to ask one, so the request for the next roll
    // number fails.
    m_archive.App().m_counterServer.Stop();
    m_archive.App().m_bUseRemoteServer = TRUE;
    m_archive.App().m_strServerName = ".";
    Import();
    EXPECT_EQ(Rows(), "ROSSI|SPOSI|12|1|A.jpg");
    EXPECT_EQ(FilmIniText(), kFilmIni);
    EXPECT_NE(m_operator.Requests().back().message.find("il numero rullino è 12"), std::string::npos);
    // The one entry is film.ini. A.JPG was filed and so is cleaned away even without a new number.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_card), {}),
              1); // no temporary film.ini left
}

} // namespace
