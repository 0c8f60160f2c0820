#include "resources/templates/PrintFormatsIds.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {
namespace {

// clang-format off
constexpr const char* PaperCaptions[16] = {
    "A",  "A4", "A Special", "A4 Special", "CID",   "A XL",  "A4 XL", "CID XL",
    "A5", "A3", "A6",        "9x13",       "13x18", "10x15", "15x22", "A0 XL",
};
// clang-format on

DialogTemplate Make()
{
    using namespace PrintFormatsIds;
    DialogTemplate t{Template, "Formati di stampa", Units::DialogUnits, 466, 218, "MS Sans Serif", 8, {}};
    for (int b = 0; b < ButtonCount; ++b) {
        const ButtonIds& ids = Buttons[b];
        int x = 7 + b * 114;
        int y = 7;
        t.controls.push_back(
            {-1, ControlKind::GroupBox, x, y, 110, 182, "Formati pulsante " + std::to_string(b + 1)});
        // Button 1 is always shown: its box stays checked and cannot be changed.
        t.controls.push_back({ids.enable, ControlKind::CheckBox, x + 6, y + 12, 98, 10, "Abilitato",
                              b == 0 ? unsigned(Disabled) : 0u});
        t.controls.push_back({ids.picture, ControlKind::Picture, x + 6, y + 26, 68, 34, ""});
        t.controls.push_back({ids.number, ControlKind::Edit, x + 78, y + 30, 26, 12, "", ReadOnly | Centred});
        t.controls.push_back({ids.arrows, ControlKind::SpinButton, x + 78, y + 44, 26, 12, ""});
        for (int p = 0; p < HalfSheetBox; ++p) {
            int column = p / 8;
            int row = p % 8;
            t.controls.push_back({ids.boxes[p], ControlKind::CheckBox, x + 6 + column * 52, y + 66 + row * 12,
                                  48, 10, PaperCaptions[p]});
        }
        t.controls.push_back(
            {ids.boxes[HalfSheetBox], ControlKind::CheckBox, x + 6, y + 166, 98, 10, "Dividi foglio"});
    }
    t.controls.push_back({1, ControlKind::PushButton, 355, 196, 50, 16, "OK", Default});
    t.controls.push_back({2, ControlKind::PushButton, 409, 196, 50, 16, "Annulla"});
    return t;
}

} // namespace

// The print formats: per print button, whether it is shown, its paper picture with its number, and the paper
// formats its jobs may print on.
const DialogTemplate& PrintFormatsTemplate()
{
    static const DialogTemplate t = Make();
    return t;
}

} // namespace fp::res
