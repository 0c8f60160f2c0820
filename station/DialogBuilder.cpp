/*
 * Turns a dialog template into live Qt widgets. For each control, Build converts the place to
 * pixels and Make creates the widget from a factory registered for its id, else from one for its
 * kind, else from the standard set, then applies geometry, font weight, text and visibility in
 * that order. Substitutes must therefore be registered before Build runs. The widgets are handed
 * back by id, and the overload for a CDialog also sets the window frame, registers the widgets
 * with the dialog and connects its plain OK and Cancel buttons.
 */
#include "station/DialogBuilder.h"

#include "platform/ui/Dialog.h"
#include "resources/ButtonFaces.h"
#include "station/controls/Anibutton.h"
#include "station/controls/BackLitePane.h"
#include "station/controls/BaseImageHolder.h"
#include "station/controls/ColorSelect.h"
#include "station/controls/EditText.h"
#include "station/controls/StaticText.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using fp::res::ControlKind;
using fp::res::ControlTemplate;
using fp::res::DialogTemplate;

namespace {

// The base units of the 8-point "MS Sans Serif" at 96 dots per inch: 4 horizontal units are 6 pixels, 8 vertical
// units 13 pixels.
constexpr int BaseX = 6;
constexpr int BaseY = 13;

// Rounds to the nearest whole number, halves away from zero; the denominator must be positive.
// Doubling the product lets the denominator itself serve as the half: 5 * 6 / 4 is 7.5, computed
// as (60 + 4) / 8 = 8. The 64-bit product keeps large coordinates from overflowing.
int MulDiv(int value, int numerator, int denominator)
{
    long long product = static_cast<long long>(value) * numerator * 2;
    // Integer division truncates toward zero, so a negative product needs its half subtracted: -5
    // * 6 / 4 gives -64 / 8 = -8.
    long long rounded = product >= 0 ? (product + denominator) / (2LL * denominator)
                                     : (product - denominator) / (2LL * denominator);
    return static_cast<int>(rounded);
}

Qt::Alignment TextAlignment(const ControlTemplate& control)
{
    return (control.style & fp::res::Centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// The station's own controls are made without text here, since ApplyText supplies it; the Qt ones
// take theirs in the constructor. Qt's parent owns whatever is returned.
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
    case ControlKind::PushButton:
        return new QPushButton(text, parent);
    case ControlKind::CheckButton: {
        auto* button = new QPushButton(text, parent);
        // Being checkable also keeps the button from being connected to accept or reject in Build,
        // even with id 1 or 2.
        button->setCheckable(true);
        return button;
    }
    case ControlKind::Edit: {
        if (control.style & fp::res::MultiLine) {
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(control.style & fp::res::ReadOnly);
            edit->setVerticalScrollBarPolicy(control.style & fp::res::VScroll ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
            // Tab moves on to the next control instead of being typed into the text.
            edit->setTabChangesFocus(true);
            return edit;
        }
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(control.style & fp::res::ReadOnly);
        edit->setAlignment(TextAlignment(control));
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
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setAllColumnsShowFocus(true);
        return list;
    }
    case ControlKind::ComboBox:
        return new QComboBox(parent);
    case ControlKind::MonthCalendar:
        return new QCalendarWidget(parent);
    case ControlKind::Marker:
        return new QWidget(parent);
    }
    // A kind without a case still gets an empty widget, so its id and place remain usable.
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
        // Both faces are drawn at the widget's current size, so the geometry must be set before
        // this runs. A frame-only button gets the same face twice.
        for (short number : {short(1), short(2)}) {
            button->SetPicturenumber(number);
            button->SetPicture(frame ? fp::res::DrawFrameFace(widget->size())
                                     : fp::res::DrawButtonFace(control.text, widget->size(), number == 2));
        }
        // The loop ends with picture 2 selected; the button has to start on picture 1.
        button->SetPicturenumber(1);
    }
}

}  // namespace

// A second factory for the same id replaces the first.
void CDialogBuilder::Substitute(int id, Factory factory) { m_byId[id] = std::move(factory); }

void CDialogBuilder::Substitute(ControlKind kind, Factory factory) { m_byKind[kind] = std::move(factory); }

// The edges are converted, not the width and height, so controls that touch in dialog units also
// touch in pixels. With x = 1 and cx = 1 the edges are 2 and 3, a width of 1; converting cx alone
// would give 2 and overlap a neighbour starting at 3.
QRect CDialogBuilder::ToPixels(const DialogTemplate& dialog, int x, int y, int cx, int cy)
{
    if (dialog.units == fp::res::Units::Pixels)
        return QRect(x, y, cx, cy);
    int left = MulDiv(x, BaseX, 4);
    int top = MulDiv(y, BaseY, 8);
    int right = MulDiv(x + cx, BaseX, 4);
    int bottom = MulDiv(y + cy, BaseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QWidget* CDialogBuilder::Make(const ControlTemplate& control, QWidget* parent, QRect place) const
{
    QWidget* widget = nullptr;
    if (auto it = m_byId.find(control.id); it != m_byId.end())
        widget = it->second(control, parent);
    else if (auto kind = m_byKind.find(control.kind); kind != m_byKind.end())
        widget = kind->second(control, parent);
    else
        widget = MakeStandard(control, parent);
    // A factory may decline by returning null; Build then leaves the control out.
    if (!widget)
        return nullptr;

    widget->setGeometry(place);
    if (control.style & fp::res::Bold) {
        QFont font = widget->font();
        font.setBold(true);
        widget->setFont(font);
    }
    ApplyText(control, widget);
    // Explicit hiding is needed, because Qt shows the other children together with their parent.
    if (control.style & fp::res::Hidden || control.kind == ControlKind::Marker)
        widget->setHidden(true);
    return widget;
}

std::map<int, QWidget*> CDialogBuilder::Build(const DialogTemplate& dialog, QWidget* parent) const
{
    std::map<int, QWidget*> controls;
    if (!parent)
        return controls;
    QFont font(QString::fromStdString(dialog.fontName), dialog.fontPoints);
    font.setStyleHint(QFont::SansSerif);
    // Set before the controls are made, so that they inherit it and Make's bold variant is derived
    // from it.
    parent->setFont(font);
    parent->resize(ToPixels(dialog, 0, 0, dialog.cx, dialog.cy).size());
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = Make(control, parent, ToPixels(dialog, control.x, control.y, control.cx, control.cy));
        // Controls with id -1 exist on the parent but cannot be looked up. If an id occurs twice,
        // the later control takes the entry.
        if (widget && control.id != -1)
            controls[control.id] = widget;
    }
    return controls;
}

void CDialogBuilder::Build(const DialogTemplate& dialog, CDialog& window) const
{
    if (dialog.caption.empty()) {
        // Changing the flags hides a window that is already visible, so build the dialog before
        // showing it.
        window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    } else {
        window.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        window.setWindowTitle(QString::fromStdString(dialog.caption));
    }
    for (auto [id, widget] : Build(dialog, static_cast<QWidget*>(&window))) {
        window.AddDlgItem(id, widget);
        if (auto* button = dynamic_cast<QPushButton*>(widget); button && !button->isCheckable()) {
            if (id == 1)
                QObject::connect(button, &QPushButton::clicked, &window, &CDialog::accept);
            else if (id == 2)
                QObject::connect(button, &QPushButton::clicked, &window, &CDialog::reject);
        }
    }
}
