/*
 * Turns a dialog template into live widgets. Build sets the font and size of the parent, then
 * converts each control's place to pixels and has Make create it, from a substitute factory if one
 * was registered and otherwise from the standard set. Make also applies geometry, font, text and
 * state, in an order that matters because some faces are drawn to the widget's size. Substitutes
 * must therefore be registered before Build. The widgets belong to the parent, and the map
 * returned only refers to them.
 */
#include "station/dialogs/DialogBuilder.h"

#include "platform/ui/Dialog.h"
#include "resources/ButtonFaces.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/BaseImageHolder.h"
#include "station/controls/ColorSelect.h"
#include "station/controls/EditText.h"
#include "station/controls/StaticText.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <mutex>

using fp::res::ControlKind;
using fp::res::ControlTemplate;
using fp::res::DialogTemplate;

namespace {

// The base units of the 8-point "MS Sans Serif" at 96 dots per inch: 4 horizontal units are 6 pixels, 8
// vertical units 13 pixels.
constexpr int BaseX = 6;
constexpr int BaseY = 13;

// Multiplies and divides with halves rounded away from zero; the denominator must be positive.
// Doubling the product keeps the half in whole numbers: 7 * 6 / 4 is 10.5, computed as (84 + 4) /
// 8 = 11, and -7 gives -11. The 64-bit product keeps the multiplication from overflowing.
int MulDiv(int value, int numerator, int denominator)
{
    long long product = static_cast<long long>(value) * numerator * 2;
    long long rounded = product >= 0 ? (product + denominator) / (2LL * denominator)
                                     : (product - denominator) / (2LL * denominator);
    return static_cast<int>(rounded);
}

Qt::Alignment TextAlignment(const ControlTemplate& control)
{
    return (control.style & fp::res::Centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

void KeepInCapitals(QLineEdit* edit)
{
    // textEdited is sent for the user's typing and not for setText, so the call below does not set
    // this off again. For the same reason, text set by the program is not put in capitals.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        // setText moves the caret to the end, which would disturb typing in the middle of the
        // text, so its position is kept and put back.
        int caret = edit->cursorPosition();
        edit->setText(typed.toUpper());
        edit->setCursorPosition(caret);
    });
}

// Items are put in capitals and in order as they are added, as the list's owner adds them.
void KeepOrdered(QComboBox* combo, unsigned style)
{
    bool capitals = style & fp::res::UpperCase;
    bool sorted = style & fp::res::Sorted;
    if (!capitals && !sorted) return;
    QAbstractItemModel* model = combo->model();
    // Neither setData nor sort inserts rows, so the handler does not call itself. Capitals come
    // first so that the order is that of the final texts. Sorting moves rows, so an index noted
    // while adding may point to another item afterwards.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo,
                     [model, capitals, sorted](const QModelIndex&, int first, int last) {
                         if (capitals) {
                             for (int row = first; row <= last; ++row) {
                                 QModelIndex item = model->index(row, 0);
                                 model->setData(item, item.data().toString().toUpper());
                             }
                         }
                         if (sorted) model->sort(0);
                     });
}

// Makes the widget for a kind that has no substitute. The first six kinds get no text here;
// ApplyText gives it to those that take one.
QWidget* MakeStandard(const ControlTemplate& control, QWidget* parent)
{
    QString text = QString::fromStdString(control.text);
    switch (control.kind) {
    case ControlKind::PictureButton:
        return new CAnibutton(parent);
    case ControlKind::Label:
        return new CStaticText(parent);
    case ControlKind::BackLitPanel:
        return new CBackLitePane(parent);
    case ControlKind::TextField:
        return new CEditText(parent);
    case ControlKind::ColorPicker:
        return new CColorSelect(parent);
    case ControlKind::ImageDisplay:
        return new CBaseImageHolder(parent);
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setDefault(control.style & fp::res::Default);
        return button;
    }
    case ControlKind::CheckButton: {
        auto* button = new QPushButton(text, parent);
        // Being checkable also keeps this button from being wired to accept or reject in Build.
        button->setCheckable(true);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::RadioButton:
        return new QRadioButton(text, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Slider:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::SpinButton: {
        // The longer side decides, and a square counts as horizontal: 20 by 20 lies across, 10 by
        // 20 stands upright.
        bool across = control.cx >= control.cy;
        auto* arrows = new QScrollBar(across ? Qt::Horizontal : Qt::Vertical, parent);
        // A click on the track then moves the value by one instead of the default ten.
        arrows->setPageStep(1);
        return arrows;
    }
    case ControlKind::Progress:
        return new QProgressBar(parent);
    case ControlKind::DatePicker: {
        auto* picker = new QDateEdit(QDate::currentDate(), parent);
        // The locale gives the popup calendar its Italian day and month names; the display format
        // fixes the order of the figures.
        picker->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        picker->setCalendarPopup(true);
        return picker;
    }
    case ControlKind::Picture: {
        auto* area = new QLabel(parent);
        area->setFrameShape(QFrame::Box);
        area->setScaledContents(true);
        return area;
    }
    case ControlKind::Edit: {
        if (control.style & fp::res::MultiLine) {
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(control.style & fp::res::ReadOnly);
            edit->setVerticalScrollBarPolicy(control.style & fp::res::VScroll ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
            // Tab moves on to the next control instead of typing a tab into the text.
            edit->setTabChangesFocus(true);
            return edit;
        }
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(control.style & fp::res::ReadOnly);
        edit->setAlignment(TextAlignment(control));
        if (control.style & fp::res::Password) edit->setEchoMode(QLineEdit::Password);
        if (control.style & fp::res::UpperCase) KeepInCapitals(edit);
        return edit;
    }
    case ControlKind::Text: {
        auto* label = new QLabel(text, parent);
        label->setAlignment(TextAlignment(control));
        label->setWordWrap(true);
        return label;
    }
    case ControlKind::ListView: {
        auto* list = new QTreeWidget(parent);
        list->setHeaderLabels({QString()});
        list->setRootIsDecorated(false);
        // The view can then measure one row for all, which holds only while every row has the same
        // height.
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setAllColumnsShowFocus(true);
        return list;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(control.style & fp::res::Sorted);
        return list;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        KeepOrdered(combo, control.style);
        return combo;
    }
    case ControlKind::MonthCalendar: {
        auto* calendar = new QCalendarWidget(parent);
        calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        return calendar;
    }
    case ControlKind::Marker:
        return new QWidget(parent);
    }
    // A kind that no case handles still gets a plain widget, so its place and id are kept.
    return new QWidget(parent);
}

// The station's own controls take their texts after they are made, so that an owner's class derived from one
// gets them too.
void ApplyText(const ControlTemplate& control, QWidget* widget)
{
    if (auto* label = dynamic_cast<CStaticText*>(widget)) {
        label->SetCaption(control.text);
    } else if (auto* field = dynamic_cast<CEditText*>(widget)) {
        field->SetCaption(control.text);
    } else if (auto* holder = dynamic_cast<CBaseImageHolder*>(widget)) {
        holder->SetCaption(control.text);
    } else if (auto* button = dynamic_cast<CAnibutton*>(widget)) {
        bool frame = control.style & fp::res::FrameOnly;
        // Both pictures are set through the current number, so the loop leaves 2 selected and the
        // line after it goes back to 1. A frame looks the same in both; a button face is drawn
        // differently for 2.
        for (short number : {short(1), short(2)}) {
            button->SetPicturenumber(number);
            button->SetPicture(frame ? fp::res::DrawFrameFace(widget->size())
                                     : fp::res::DrawButtonFace(control.text, widget->size(), number == 2));
        }
        button->SetPicturenumber(1);
    }
}

// "MS Sans Serif" is drawn with a face of the same width as far as one is installed, so that texts fit the
// places the templates give them.
QFont TemplateFont(const DialogTemplate& dialog)
{
    static std::once_flag once;
    // The substitution list belongs to the whole process, so filling it once serves every dialog.
    std::call_once(once, [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    });
    QFont font(QString::fromStdString(dialog.fontName), dialog.fontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

void DialogBuilder::Substitute(int id, Factory factory)
{
    // A second substitute for the same id replaces the first.
    m_byId[id] = std::move(factory);
}

void DialogBuilder::Substitute(ControlKind kind, Factory factory)
{
    m_byKind[kind] = std::move(factory);
}

QRect DialogBuilder::ToPixels(const DialogTemplate& dialog, int x, int y, int cx, int cy)
{
    if (dialog.units == fp::res::Units::Pixels) return QRect(x, y, cx, cy);
    // The edges are converted, not the width, so controls that touch in the template also touch in
    // pixels. With x = 3 and cx = 3 the edges are 4.5, rounded to 5, and 9, which makes the width
    // 4; converting the width alone would give 5 and overlap the neighbour by a pixel.
    int left = MulDiv(x, BaseX, 4);
    int top = MulDiv(y, BaseY, 8);
    int right = MulDiv(x + cx, BaseX, 4);
    int bottom = MulDiv(y + cy, BaseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QWidget* DialogBuilder::Make(const ControlTemplate& control, QWidget* parent, QRect place) const
{
    QWidget* widget = nullptr;
    // A substitute for the id wins over one for the kind, and either wins over the standard
    // widget.
    if (auto it = m_byId.find(control.id); it != m_byId.end())
        widget = it->second(control, parent);
    else if (auto kind = m_byKind.find(control.kind); kind != m_byKind.end())
        widget = kind->second(control, parent);
    else
        widget = MakeStandard(control, parent);
    // A factory may return null to leave the control out; Build then enters nothing for it.
    if (!widget) return nullptr;

    // The size must be set before ApplyText, which draws button faces to fit the widget.
    widget->setGeometry(place);
    if (control.style & fp::res::Bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    ApplyText(control, widget);
    if (control.style & fp::res::Disabled) widget->setEnabled(false);
    // A marker is hidden whatever its style; it serves only by its id and its place.
    if (control.style & fp::res::Hidden || control.kind == ControlKind::Marker) widget->setHidden(true);
    return widget;
}

std::map<int, QWidget*> DialogBuilder::Build(const DialogTemplate& dialog, QWidget* parent) const
{
    std::map<int, QWidget*> controls;
    if (!parent) return controls;
    // This is set before the controls are made, because they inherit it and Make derives the bold
    // font from what they inherited.
    parent->setFont(TemplateFont(dialog));
    parent->resize(ToPixels(dialog, 0, 0, dialog.cx, dialog.cy).size());
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget =
            Make(control, parent, ToPixels(dialog, control.x, control.y, control.cx, control.cy));
        // Controls with id -1 are made and shown but cannot be looked up. If an id occurs twice,
        // the map keeps the later widget.
        if (widget && control.id != -1) controls[control.id] = widget;
    }
    return controls;
}

void DialogBuilder::Build(const DialogTemplate& dialog, CDialog& window) const
{
    if (dialog.caption.empty()) {
        window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    } else {
        // CustomizeWindowHint turns off the default decorations, so the window gets only the title
        // and the close button named here.
        window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint);
        window.setWindowTitle(QString::fromStdString(dialog.caption));
    }
    for (auto [id, widget] : Build(dialog, static_cast<QWidget*>(&window))) {
        window.AddDlgItem(id, widget);
        // Plain push buttons with id 1 or 2 end the dialog by accept or reject with no code in the
        // dialog class. This includes substitutes derived from QPushButton.
        if (auto* button = dynamic_cast<QPushButton*>(widget); button && !button->isCheckable()) {
            if (id == 1)
                QObject::connect(button, &QPushButton::clicked, &window, &CDialog::accept);
            else if (id == 2)
                QObject::connect(button, &QPushButton::clicked, &window, &CDialog::reject);
        }
    }
}
