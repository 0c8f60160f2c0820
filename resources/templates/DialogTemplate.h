#pragma once
// Dialog templates: for every page and dialog, its controls with their ids, kinds, places and texts. Places
// are in dialog units (those of an 8-point "MS Sans Serif": 6 x 13 pixels for 4 x 8 units) or in pixels of
// the 1024 x 768 screen, as the template says.
#include <string>
#include <vector>

namespace fp::res {

enum class ControlKind
{
    PictureButton, // the text is drawn on its up and down faces
    Label,
    BackLitPanel,
    TextField,
    ColorPicker,
    ImageDisplay, // the text is its caption
    PushButton,
    CheckButton, // a check box drawn as a push button
    CheckBox,
    RadioButton, // the radio buttons of one window exclude each other
    GroupBox,    // a titled frame; the controls inside it follow it in the template
    Slider,
    SpinButton, // the arrows beside a number edit
    Progress,
    DatePicker,
    Picture, // an area that the owner draws a picture in
    Edit,
    Text, // a plain static text
    ListView,
    ListBox,
    ComboBox,
    MonthCalendar,
    Marker, // never shown: its rectangle fixes one of the window's sizes
};

enum ControlStyle : unsigned
{
    Hidden = 1u << 0,
    ReadOnly = 1u << 1,
    MultiLine = 1u << 2,
    Centred = 1u << 3,
    VScroll = 1u << 4,
    WantReturn = 1u << 5,
    Bold = 1u << 6,
    FrameOnly = 1u << 7, // a picture button that is a frame around other controls
    Disabled = 1u << 8,
    UpperCase = 1u << 9, // what is typed or added shows in capitals
    Sorted = 1u << 10,   // a list that keeps its items in alphabetical order
    Default = 1u << 11,  // the push button that Enter presses
    Password = 1u << 12, // an edit that does not show what is typed
};

enum class Units
{
    DialogUnits,
    Pixels,
};

struct ControlTemplate
{
    int id; // -1: a control that no code addresses
    ControlKind kind;
    int x, y, cx, cy;
    std::string text;
    unsigned style = 0;
};

struct DialogTemplate
{
    int id;
    std::string caption; // the title of a captioned window; empty: no caption and no border
    Units units;
    int cx, cy;
    std::string fontName;
    int fontPoints;
    std::vector<ControlTemplate> controls;
};

// The template of that number, or none.
const DialogTemplate* FindDialogTemplate(int id);

} // namespace fp::res
