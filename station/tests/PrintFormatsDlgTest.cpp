/*
 * Checks the dialog that edits the print buttons' paper masks, picture numbers and enable
 * switches, all stored under "Program Setting". A test stores values, lets Run open a new dialog
 * and act in it, and reads back what is stored after the dialog ends. Run's last argument decides
 * the outcome: push button 1 writes the settings and 2 leaves them as they were. The setting keys
 * count buttons from 1, while the arrays of control ids and dialog members count from 0.
 */
#include "station/dialogs/PrintFormatsDlg.h"
#include "platform/testing/ModalRun.h"
#include "platform/ui/DialogColors.h"
#include "resources/templates/TemplateList.h"
#include "station/dialogs/DialogBuilder.h"
#include "testing/TestApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

using namespace PrintFormatsIds;

namespace {

class PrintFormatsDlgTest : public ::testing::Test
{
protected:
    CPhotoStationApp& App() { return m_test.App(); }
    // The default 12345 makes a missing key differ from a stored 0. The cast to int lets masks
    // with bit 31 compare with the signed values used in the tests.
    int Stored(const std::string& key)
    {
        return static_cast<int>(App().GetProfileInt("Program Setting", key, 12345));
    }
    void Store(const std::string& key, int value) { App().WriteProfileInt("Program Setting", key, value); }
    // Reads the raw settings file, so that a comparison also notices keys a test does not ask for
    // by name.
    std::string Settings() const
    {
        std::ifstream file(m_test.SettingsPath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // On the box itself, as the operator clicks: the rest of the control's width is no part of it.
    static void Toggle(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Both indexes count from 0, so button 2 here belongs to the setting "Media Size 3".
    QCheckBox* Box(CPrintFormatsDlg& dlg, int button, int box)
    {
        return dlg.GetDlgItem<QCheckBox>(PrintFormatsIds::Buttons[button].boxes[box]);
    }
    // Opens the dialog, runs `during` in it and ends it with the push button given.
    void Run(const std::function<void(CPrintFormatsDlg&)>& during, int endWith)
    {
        // The dialog is built anew for each run, after the test has stored its values, so it
        // starts from the current settings.
        CPrintFormatsDlg dlg;
        RunModalWith(dlg, [&] {
            during(dlg);
            QTest::mouseClick(dlg.GetDlgItem<QPushButton>(endWith), Qt::LeftButton);
        });
    }

    TestApp m_test;
};

TEST_F(PrintFormatsDlgTest, EachBoxShowsItsBitAndATogglePassesToTheWrittenMask)
{
    for (int box = 0; box < BoxCount; ++box) {
        SCOPED_TRACE(box);
        // The ticked box is cleared and its neighbour set, with the last box wrapping round to the
        // first. With only box 0's bit stored, the mask written must hold box 1's bit alone.
        const int next = (box + 1) % BoxCount;
        for (int b = 1; b <= ButtonCount; ++b)
            Store("Media Size " + std::to_string(b), static_cast<int>(1u << BoxBits[box]));
        Run(
            [&](CPrintFormatsDlg& dlg) {
                for (int b = 0; b < ButtonCount; ++b) {
                    for (int i = 0; i < BoxCount; ++i)
                        EXPECT_EQ(Box(dlg, b, i)->isChecked(), i == box)
                            << "button " << b + 1 << " box " << i;
                    Toggle(Box(dlg, b, box));
                    Toggle(Box(dlg, b, next));
                }
            },
            1);
        for (int b = 1; b <= ButtonCount; ++b)
            EXPECT_EQ(Stored("Media Size " + std::to_string(b)), static_cast<int>(1u << BoxBits[next])) << b;
    }
}

TEST_F(PrintFormatsDlgTest, OkWritesOnlyTheBitsThatHaveABox)
{
    struct Case
    {
        const char* name;
        int stored;
        int written;
    };
    // The boxes cover bits 1 to 16 and bit 31. With all 32 bits stored, 0x8001FFFE remains:
    // 0x1FFFE for bits 1 to 16, plus bit 31. 0x7FFE0001 has only bit 0 and bits 17 to 30, none
    // with a box, so 0 is written.
    const Case cases[] = {
        {"every bit", -1, static_cast<int>(0x8001FFFEu)},
        {"half sheet alone", INT_MIN, INT_MIN},
        {"bit 0 and bits 17 to 30", 0x7FFE0001, 0},
        {"A5 and 9x13", (1 << 9) | (1 << 12), (1 << 9) | (1 << 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store("Media Size 3", c.stored);
        // Nothing is touched in the dialog: opening it and pressing OK is enough to drop the bits
        // without a box.
        Run([](CPrintFormatsDlg&) {}, 1);
        EXPECT_EQ(Stored("Media Size 3"), c.written);
    }
}

TEST_F(PrintFormatsDlgTest, CaptionsStandForTheirPaperCodes)
{
    // Bits 9, 12 and 31 belong to the three captions named below. The boxes are compared by their
    // text, not their index, so a caption attached to the wrong bit shows up. The shift to bit 31
    // is done unsigned, as 1 << 31 does not fit an int.
    Store("Media Size 1", (1 << 9) | (1 << 12) | static_cast<int>(1u << 31));
    Run(
        [&](CPrintFormatsDlg& dlg) {
            for (int i = 0; i < BoxCount; ++i) {
                const QString caption = Box(dlg, 0, i)->text();
                const bool on = caption == "A5" || caption == "9x13" || caption == "Dividi foglio";
                EXPECT_EQ(Box(dlg, 0, i)->isChecked(), on) << caption.toStdString();
            }
        },
        2);
}

TEST_F(PrintFormatsDlgTest, ClearingEveryBoxWritesZero)
{
    // With -1 stored every box starts ticked, so one toggle each clears them. The bits without a
    // box must go too, or the result would not be 0.
    Store("Media Size 2", -1);
    Run(
        [&](CPrintFormatsDlg& dlg) {
            for (int i = 0; i < BoxCount; ++i)
                Toggle(Box(dlg, 1, i));
        },
        1);
    EXPECT_EQ(Stored("Media Size 2"), 0);
}

TEST_F(PrintFormatsDlgTest, AnnullaWritesNothing)
{
    for (int b = 1; b <= ButtonCount; ++b) {
        Store("Media Size " + std::to_string(b), 1 << (b + 4));
        Store("Paper Icon " + std::to_string(b), b);
        // Button 1 has no switch of its own to store, so the keys start at 2.
        if (b > 1) Store("Enable Print Button " + std::to_string(b), 1);
    }
    // Taken after the settings above are stored. The run then changes one value of each kind, a
    // paper box, an enable switch and a picture number, and the file must still match character
    // for character.
    const std::string before = Settings();
    Run(
        [&](CPrintFormatsDlg& dlg) {
            Toggle(Box(dlg, 0, 0));
            Toggle(dlg.GetDlgItem<QCheckBox>(PrintFormatsIds::Buttons[3].enable));
            dlg.m_spins[2]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        },
        2);
    EXPECT_EQ(Settings(), before);
}

TEST_F(PrintFormatsDlgTest, TheEnableSwitchesAndPictureNumbersAreWrittenAndButtonOneIsAlwaysOn)
{
    // Button 4 gets no enable key and button 2 no picture number, which lets the checks below see
    // the defaults as well: off for the switch and 7 for the picture.
    Store("Enable Print Button 2", 0);
    Store("Enable Print Button 3", 1);
    Store("Paper Icon 1", 7);
    Store("Paper Icon 4", 0);
    Run(
        [&](CPrintFormatsDlg& dlg) {
            auto* first = dlg.GetDlgItem<QCheckBox>(PrintFormatsIds::Buttons[0].enable);
            EXPECT_TRUE(first->isChecked());
            EXPECT_FALSE(first->isEnabled());
            EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(PrintFormatsIds::Buttons[1].number)->text(), "7");
            // Buttons 2 and 3 start as 0 and 1, so one toggle each swaps them.
            for (int b : {1, 2})
                Toggle(dlg.GetDlgItem<QCheckBox>(PrintFormatsIds::Buttons[b].enable));
            // The arrows stop at 7 and at 0.
            dlg.m_spins[0]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            // Starting at 0, the step down has no effect and the two steps up give 2. Had the
            // number gone to -1, the result would be 1.
            dlg.m_spins[3]->triggerAction(QAbstractSlider::SliderSingleStepSub);
            dlg.m_spins[3]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            dlg.m_spins[3]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(PrintFormatsIds::Buttons[3].number)->text(), "2");
        },
        1);
    EXPECT_EQ(Stored("Enable Print Button 2"), 1);
    EXPECT_EQ(Stored("Enable Print Button 3"), 0);
    // A 0 here means that the key was written, since Stored gives 12345 for a missing one.
    EXPECT_EQ(Stored("Enable Print Button 4"), 0);
    EXPECT_EQ(Stored("Paper Icon 1"), 7);
    EXPECT_EQ(Stored("Paper Icon 2"), 7);
    EXPECT_EQ(Stored("Paper Icon 4"), 2);
    // Button 1 cannot be switched off, so no key for it may appear anywhere in the file.
    EXPECT_EQ(Settings().find("Enable Print Button 1"), std::string::npos);
}

TEST_F(PrintFormatsDlgTest, TheArrowsRedrawThePictureAndANumberOutsideThePicturesLeavesItAsItWas)
{
    // There is no paper picture 9: the label stays empty, while the edit field still shows the
    // stored number unchanged.
    Store("Paper Icon 3", 9);
    Run(
        [&](CPrintFormatsDlg& dlg) {
            QTest::qWait(600); // past the drawing timer
            // An id of 0 means that the timer is no longer running, so the grabs below cannot be
            // disturbed by it.
            EXPECT_EQ(dlg.m_nTimer, 0u);
            EXPECT_FALSE(dlg.m_pictures[0]->pixmap().isNull());
            EXPECT_TRUE(dlg.m_pictures[2]->pixmap().isNull());
            EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(PrintFormatsIds::Buttons[2].number)->text(), "9");

            const QImage first = dlg.m_pictures[0]->grab().toImage();
            dlg.m_spins[0]->triggerAction(QAbstractSlider::SliderSingleStepSub);
            const QImage stepped = dlg.m_pictures[0]->grab().toImage();
            EXPECT_NE(stepped, first);
            // The arrows stop at 7, so the number is set directly. Drawing must then leave the
            // picture of the last valid number in place.
            dlg.m_nPaperIcon[0] = 9;
            dlg.DrawPaperPicture(0);
            EXPECT_EQ(dlg.m_pictures[0]->grab().toImage(), stepped);
        },
        2);
}

TEST_F(PrintFormatsDlgTest, LeavesTheDialogColoursAlone)
{
    // These colours are kept outside the dialog and outlast it, so the test gives them unusual
    // values to recognise and sets them again at the end.
    fp::ui::SetDialogColors(RGB(1, 2, 3), RGB(4, 5, 6));
    Run([](CPrintFormatsDlg&) {}, 1);
    EXPECT_EQ(fp::ui::DialogBackground(), RGB(1, 2, 3));
    fp::ui::SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
}

TEST_F(PrintFormatsDlgTest, EveryControlStandsAtItsTemplatePlace)
{
    CPrintFormatsDlg dlg;
    const fp::res::DialogTemplate& form = fp::res::PrintFormatsTemplate();
    EXPECT_EQ(dlg.windowTitle(), "Formati di stampa");
    int placed = 0;
    for (const fp::res::ControlTemplate& control : form.controls) {
        // Controls with the id -1 cannot be looked up one by one.
        if (control.id == -1) continue;
        QWidget* widget = dlg.GetDlgItem(control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        EXPECT_EQ(widget->geometry(),
                  DialogBuilder::ToPixels(form, control.x, control.y, control.cx, control.cy))
            << control.id;
        ++placed;
    }
    // The count shows that the loop really met the controls: each button has its paper boxes and
    // four more, and two controls belong to the dialog as a whole.
    EXPECT_EQ(placed, ButtonCount * (4 + BoxCount) + 2);
}

} // namespace
