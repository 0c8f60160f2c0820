#include "resources/templates/TemplateList.h"

namespace fp::res {
namespace {

// The controls of the four print buttons, by button.
struct ButtonIds
{
    int enable, picture, number, arrows;
    int papers[16]; // the boxes of paper codes 1 to 16
    int halfSheet;
};

// clang-format off
constexpr ButtonIds Buttons[4] = {
    {1327, 1272, 1268, 1264,
     {1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1270, 1271}, 1261},
    {1328, 1273, 1269, 1266,
     {1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287, 1288, 1289}, 1262},
    {1329, 1306, 1304, 1267,
     {1290, 1292, 1295, 1296, 1297, 1298, 1299, 1300, 1293, 1291, 1294, 1301, 1303, 1302, 1305, 1307}, 1263},
    {1330, 1325, 1322, 1323,
     {1308, 1310, 1313, 1314, 1315, 1316, 1317, 1318, 1311, 1309, 1312, 1319, 1321, 1320, 1324, 1326}, 1265},
};

constexpr const char* PaperCaptions[16] = {
    "A",  "A4", "A Special", "A4 Special", "CID",   "A XL",  "A4 XL", "CID XL",
    "A5", "A3", "A6",        "9x13",       "13x18", "10x15", "15x22", "A0 XL",
};
// clang-format on

DialogTemplate Make()
{
    DialogTemplate t{227, "Formati di stampa", Units::DialogUnits, 466, 218, "MS Sans Serif", 8, {}};
    for (int b = 0; b < 4; ++b) {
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
        for (int p = 0; p < 16; ++p) {
            int column = p / 8;
            int row = p % 8;
            t.controls.push_back({ids.papers[p], ControlKind::CheckBox, x + 6 + column * 52,
                                  y + 66 + row * 12, 48, 10, PaperCaptions[p]});
        }
        t.controls.push_back({ids.halfSheet, ControlKind::CheckBox, x + 6, y + 166, 98, 10, "Dividi foglio"});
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
