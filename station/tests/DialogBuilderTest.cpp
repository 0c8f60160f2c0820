/*
 * Turns form templates into widgets and checks the result from outside: places, exact classes,
 * captions, style bits and button results. A template carries its units, size, font and control
 * list; Build fills a bare QWidget or a CDialog from it, and for a bare widget hands back the
 * controls keyed by id. The tests reach the widgets through that map, or through GetDlgItem when a
 * dialog holds them. Substitutions registered on a builder count only for a Build that comes after
 * them, so they are set first.
 */
#include "station/dialogs/DialogBuilder.h"
#include "platform/ui/Dialog.h"
#include "resources/templates/MessageBoxIds.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/BaseImageHolder.h"
#include "station/controls/ColorSelect.h"
#include "station/controls/EditText.h"
#include "station/controls/StaticText.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace fp::res;

namespace {

TEST(DialogBuilderTest, MessageBoxTemplateControlsLandAtTheirPlaces)
{
    const DialogTemplate* form = FindDialogTemplate(MessageBoxIds::Template);
    ASSERT_NE(form, nullptr);
    QWidget host;
    auto controls = DialogBuilder().Build(*form, &host);
    EXPECT_EQ(host.size(), QSize(428, 198));

    struct Expected
    {
        int id;
        QRect place;
        const std::type_info& type;
    };
    const Expected expected[] = {
        {MessageBoxIds::Panel, QRect(38, 33, 352, 78), typeid(CBackLitePane)},
        {MessageBoxIds::Title, QRect(38, 33, 352, 26), typeid(CStaticText)},
        {MessageBoxIds::Message, QRect(38, 59, 352, 52), typeid(CStaticText)},
        {MessageBoxIds::Yes, QRect(161, 133, 49, 51), typeid(CAnibutton)},
        {MessageBoxIds::Ok, QRect(192, 133, 50, 51), typeid(CAnibutton)},
        {MessageBoxIds::No, QRect(222, 133, 50, 51), typeid(CAnibutton)},
    };
    // Equal sizes together with a successful lookup of each expected id prove that no further
    // control was built. It is an assertion because the lookups below throw on a missing id.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        QWidget* control = controls.at(e.id);
        EXPECT_EQ(control->geometry(), e.place);
        // typeid on the dereferenced pointer gives the run-time class, so a subclass fails here
        // where a dynamic_cast would accept it.
        EXPECT_EQ(typeid(*control), e.type);
        EXPECT_EQ(control->parentWidget(), &host);
    }
    // Later controls lie above earlier ones: the labels over their panel.
    EXPECT_EQ(host.childAt(QPoint(100, 40)), controls.at(MessageBoxIds::Title));

    // The button gets a face for each picture number. Both must fill its 49 x 51 place and differ
    // from each other, or a press would not be seen.
    auto* yes = static_cast<CAnibutton*>(controls.at(MessageBoxIds::Yes));
    yes->SetPicturenumber(1);
    QImage up = yes->GetPicture();
    yes->SetPicturenumber(2);
    QImage down = yes->GetPicture();
    EXPECT_EQ(up.size(), QSize(49, 51));
    EXPECT_EQ(down.size(), QSize(49, 51));
    EXPECT_NE(up, down);
}

TEST(DialogBuilderTest, DialogUnitsRoundToTheNearestPixelCornerByCorner)
{
    DialogTemplate form{1, "", Units::DialogUnits, 0, 0, "MS Sans Serif", 8, {}};
    // One horizontal unit is 1.5 pixels in this font and one vertical unit 1.625: 313 gives 469.5,
    // rounded to 470, and 350 gives 568.75, rounded to 569.
    EXPECT_EQ(DialogBuilder::ToPixels(form, 0, 0, 313, 350), QRect(0, 0, 470, 569));
    // The corners are rounded and the size is their difference, here 3 - 2 = 1. Rounding the width
    // by itself would turn 1.5 into 2 and let neighbouring controls overlap.
    EXPECT_EQ(DialogBuilder::ToPixels(form, 1, 1, 1, 1),
              QRect(2, 2, 1, 1)); // 1.5 and 1.625 up to 2; 3 and 3.25 to 3
    // Pixel templates pass through unscaled, whatever font they name.
    form.units = Units::Pixels;
    EXPECT_EQ(DialogBuilder::ToPixels(form, 1, 2, 3, 4), QRect(1, 2, 3, 4));
}

// Adds no behaviour; its only purpose is a run-time type that typeid can tell from the stock
// button.
class OwnButton : public CAnibutton
{
public:
    using CAnibutton::CAnibutton;
};

// The same for image displays, where the replacement is registered for a whole kind.
class OwnHolder : public CBaseImageHolder
{
public:
    using CBaseImageHolder::CBaseImageHolder;
};

TEST(DialogBuilderTest, EveryKindStylesAndTheOwnersClasses)
{
    // Each row gives id, kind, x, y, width, height and caption, then optional style bits that may
    // be combined. The ids are distinct, since the map can hold one control for each.
    const DialogTemplate form{
        2,
        "",
        Units::Pixels,
        600,
        400,
        "DejaVu Sans",
        10,
        {
            {10, ControlKind::PictureButton, 0, 0, 60, 40, "Cerca"},
            {11, ControlKind::PictureButton, 60, 0, 60, 40, "Pulisci"},
            {12, ControlKind::Label, 0, 50, 100, 20, "Rullino", Bold},
            {13, ControlKind::BackLitPanel, 0, 80, 100, 50, ""},
            {14, ControlKind::TextField, 0, 140, 100, 20, "12"},
            {15, ControlKind::ColorPicker, 0, 170, 100, 50, ""},
            {16, ControlKind::ImageDisplay, 200, 0, 100, 100, "3/41"},
            {17, ControlKind::ImageDisplay, 300, 0, 100, 100, ""},
            {18, ControlKind::PushButton, 200, 110, 80, 20, "&1", Hidden},
            {26, ControlKind::PushButton, 400, 110, 80, 20, "OK", Default},
            {27, ControlKind::Edit, 400, 140, 80, 20, "", UpperCase},
            {28, ControlKind::ListBox, 400, 170, 80, 60, ""},
            {19, ControlKind::CheckButton, 200, 140, 80, 20, "Dettagli"},
            {20, ControlKind::Edit, 200, 170, 80, 20, "", ReadOnly | Centred},
            {21, ControlKind::Edit, 200, 200, 80, 60, "", MultiLine | ReadOnly},
            {-1, ControlKind::Text, 300, 110, 80, 20, "Stampanti"},
            {22, ControlKind::ListView, 300, 140, 200, 100, ""},
            {23, ControlKind::ComboBox, 0, 230, 100, 24, "", Sorted | UpperCase | Disabled},
            {24, ControlKind::MonthCalendar, 0, 260, 200, 130, ""},
            {25, ControlKind::Marker, 0, 0, 600, 200, ""},
        }};
    DialogBuilder builder;
    // By id, the substitution touches one control: 11 becomes an OwnButton while 10, of the same
    // kind, stays a CAnibutton.
    builder.Substitute(11, [](const ControlTemplate&, QWidget* parent) { return new OwnButton(parent); });
    // By kind, it reaches every image display, so both 16 and 17 come out as OwnHolder.
    builder.Substitute(ControlKind::ImageDisplay,
                       [](const ControlTemplate&, QWidget* parent) { return new OwnHolder(parent); });
    QWidget host;
    auto c = builder.Build(form, &host);

    EXPECT_EQ(host.size(), QSize(600, 400));
    // The label with id -1 is built but left out of the map, hence one entry fewer than the
    // template has controls.
    EXPECT_EQ(c.size(), form.controls.size() - 1);
    EXPECT_EQ(typeid(*c.at(10)), typeid(CAnibutton));
    EXPECT_EQ(typeid(*c.at(11)), typeid(OwnButton));
    EXPECT_FALSE(
        static_cast<CAnibutton*>(c.at(11))->GetPicture().isNull()); // the owner's button gets faces too
    EXPECT_EQ(static_cast<CStaticText*>(c.at(12))->GetCaption(), "Rullino");
    EXPECT_TRUE(c.at(12)->font().bold());
    EXPECT_NE(dynamic_cast<CBackLitePane*>(c.at(13)), nullptr);
    EXPECT_EQ(static_cast<CEditText*>(c.at(14))->GetCaption(), "12");
    EXPECT_NE(dynamic_cast<CColorSelect*>(c.at(15)), nullptr);
    EXPECT_EQ(typeid(*c.at(16)), typeid(OwnHolder));
    EXPECT_EQ(static_cast<CBaseImageHolder*>(c.at(16))->GetCaption(), "3/41");
    EXPECT_EQ(typeid(*c.at(17)), typeid(OwnHolder));
    auto* hidden = dynamic_cast<QPushButton*>(c.at(18));
    ASSERT_NE(hidden, nullptr);
    // The host is not shown, so isVisible would be false for all its children. isHidden singles
    // out the control that was hidden itself.
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(hidden->isCheckable());
    auto* check = dynamic_cast<QPushButton*>(c.at(19));
    ASSERT_NE(check, nullptr);
    // Check buttons and push buttons share the class QPushButton; being checkable is what
    // separates them.
    EXPECT_TRUE(check->isCheckable());
    auto* line = dynamic_cast<QLineEdit*>(c.at(20));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_TRUE(line->alignment() & Qt::AlignHCenter);
    auto* text = dynamic_cast<QPlainTextEdit*>(c.at(21));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_NE(dynamic_cast<QTreeWidget*>(c.at(22)), nullptr);
    auto* combo = dynamic_cast<QComboBox*>(c.at(23));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEnabled());
    // The items arrive after Build, unsorted and in mixed case, so the styles must act on later
    // insertions too. The empty text sorts first and is kept as an item.
    combo->addItem("sposi");
    combo->addItem("");
    combo->addItem("Battesimo");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "");
    EXPECT_EQ(combo->itemText(1), "BATTESIMO");
    EXPECT_EQ(combo->itemText(2), "SPOSI");
    EXPECT_TRUE(static_cast<QPushButton*>(c.at(26))->isDefault());
    EXPECT_FALSE(hidden->isDefault());
    auto* capitals = static_cast<QLineEdit*>(c.at(27));
    // Real key events are sent because UpperCase has to act on typing. The apostrophe passes
    // through unchanged.
    QTest::keyClicks(capitals, "l'alba");
    EXPECT_EQ(capitals->text(), "L'ALBA");
    EXPECT_NE(dynamic_cast<QListWidget*>(c.at(28)), nullptr);
    EXPECT_NE(dynamic_cast<QCalendarWidget*>(c.at(24)), nullptr);
    // A marker is not seen but keeps its geometry, so code can still read the area it describes.
    EXPECT_TRUE(c.at(25)->isHidden());
    EXPECT_EQ(c.at(25)->geometry(), QRect(0, 0, 600, 200));
    // The label with id -1 cannot be looked up in the map, so it is found by its class among the
    // host's children.
    EXPECT_EQ(host.findChild<QLabel*>()->text(), "Stampanti");
}

TEST(DialogBuilderTest, DialogWindowTakesCaptionItemsAndEndsWithButtonsOneAndTwo)
{
    const DialogTemplate form{3,
                              "Spooler",
                              Units::DialogUnits,
                              100,
                              60,
                              "MS Sans Serif",
                              8,
                              {
                                  {1, ControlKind::PushButton, 5, 5, 40, 14, "Chiudi"},
                                  {2, ControlKind::PushButton, 50, 5, 40, 14, "Annulla"},
                                  {1000, ControlKind::CheckButton, 5, 25, 40, 14, "Dettagli"},
                              }};
    // Each round builds a fresh window, because a modal run ends with the first closing button.
    for (int pressed : {1, 2}) {
        CDialog window;
        DialogBuilder().Build(form, window);
        EXPECT_EQ(window.windowTitle(), "Spooler");
        // A template with a caption gets a normal window frame to show it in.
        EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
        ASSERT_NE(window.GetDlgItem<QPushButton>(1000), nullptr);
        // DoModal blocks, so the clicks are queued beforehand and run once its event loop turns.
        // The captured references stay valid because DoModal returns within the same round.
        QTimer::singleShot(0, &window, [&] {
            QTest::mouseClick(window.GetDlgItem(1000), Qt::LeftButton); // a check button ends nothing
            QTest::mouseClick(window.GetDlgItem(pressed), Qt::LeftButton);
        });
        // The id of the closing button is the modal result, 1 or 2.
        EXPECT_EQ(window.DoModal(), pressed);
    }
}

} // namespace
