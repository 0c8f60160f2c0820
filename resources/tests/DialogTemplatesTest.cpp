/*
 * Checks the dialog templates as data, without opening a window. The first two tests walk the list
 * of known dialog numbers: each must be found, and its controls must have usable ids and lie
 * within the dialog. The last test works from a table of expected controls and looks each one up
 * in its dialog, so a control that was dropped, renumbered or given another kind shows up here.
 * The tests share only constant data and can run in any order.
 */
#include "resources/templates/DialogTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <vector>

using namespace fp::res;

namespace {

// The dialogs the first two tests walk. A new template is covered by the id, size and position
// checks only once its number stands here.
const int Known[] = {102, 109, 131, 134, 138, 140, 161,  166,  181,
                     182, 185, 191, 195, 215, 227, 1538, 1539, 1540};

TEST(DialogTemplatesTest, EveryTemplateIsFoundByItsNumberAndOthersAreNot)
{
    for (int id : Known) {
        const DialogTemplate* t = FindDialogTemplate(id);
        // An assertion, not an expectation: the next line reads through the pointer.
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->id, id);
    }
    EXPECT_EQ(FindDialogTemplate(0), nullptr);
    EXPECT_EQ(FindDialogTemplate(-1), nullptr);
}

TEST(DialogTemplatesTest, ControlsHaveOneIdEachAndLieInsideTheirWindow)
{
    for (int id : Known) {
        const DialogTemplate& t = *FindDialogTemplate(id);
        // The expectations below print no ids of their own; this trace and the one per control add
        // the dialog and the control to a failure.
        SCOPED_TRACE(id);
        EXPECT_GT(t.cx, 0);
        EXPECT_GT(t.cy, 0);
        // Made anew for each dialog, because ids are unique only within one: 1042 is a picture
        // button in dialog 138 and a back-lit panel in 109.
        std::set<int> seen;
        for (const ControlTemplate& c : t.controls) {
            SCOPED_TRACE(c.id);
            // The id -1 may occur several times in a dialog, so it is left out of the duplicate
            // check. For other ids, insert reports false the second time one turns up.
            if (c.id != -1) {
                EXPECT_TRUE(seen.insert(c.id).second);
            }
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_GT(c.cx, 0);
            EXPECT_GT(c.cy, 0);
            // A control may touch the right or bottom edge but not cross it: in a window 100 wide,
            // x = 60 with a width of 40 passes and a width of 41 fails.
            EXPECT_LE(c.x + c.cx, t.cx);
            EXPECT_LE(c.y + c.cy, t.cy);
        }
    }
}

// Both ends are included, so Range(1068, 1076) gives nine ids. Equal ends give one id, and a last
// below the first gives none.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// The controls that the pages and dialogs address, by kind, as their code names them.
TEST(DialogTemplatesTest, EveryAddressedControlIsThereWithItsKind)
{
    using K = ControlKind;
    // One row for one kind of control in one dialog; a dialog with several kinds has several rows.
    struct Expected
    {
        int dialog;
        K kind;
        std::vector<int> ids;
    };
    // Puts ranges and single ids together in the order given, without removing duplicates. A
    // braced number such as {1191} is a list holding that one id, not a length.
    auto join = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The image displays of dialog 138, for example, come to 9 + 4 + 4 + 1 = 18 ids. Gaps between
    // ranges matter: the check boxes of dialog 227 go from 1261 to 1263 and on to 1265, because
    // 1264 is a spin button with a row of its own.
    const Expected expected[] = {
        {138, K::TextField, {1044, 1046, 1048, 1050}},
        {138, K::Label, {1057, 1043, 1045, 1047, 1049, 1052, 1060, 1058, 1059, 1056}},
        {138, K::BackLitPanel, {1227, 1051}},
        {138, K::ComboBox, {1225}},
        {138, K::ImageDisplay, join({Range(1068, 1076), Range(1220, 1223), Range(1064, 1067), {1191}})},
        {138, K::PictureButton, {1009, 1004, 1006, 1005, 1017, 1007, 1008, 1011, 1018, 1015, 1016, 1021,
                                 1019, 1054, 1013, 1010, 1012, 1042, 1038, 1031, 1032, 1033, 1034, 1226,
                                 1224, 1228, 1053, 1077, 1023, 1022, 1003, 1039, 1041, 1040, 1002, 1001}},
        {138, K::PushButton, join({Range(1287, 1293), {1295}})},
        {109, K::ImageDisplay, join({{1010}, Range(1064, 1067)})},
        {109, K::PictureButton, join({{1028, 1027, 1139, 1138, 1038, 1228, 1044, 1040}, Range(1219, 1222)})},
        {109, K::BackLitPanel, {1042, 1043}},
        {109, K::Label, join({{1137, 1140}, Range(1141, 1143)})},
        {131, K::ImageDisplay, join({{1010}, Range(1064, 1067)})},
        {131, K::PictureButton, {1043, 1044, 1084, 1085, 1087, 1226, 1035, 1036, 1037, 1030, 1068, 1071,
                                 1063, 1069, 1034, 1031, 1032, 1083, 1033, 1023, 1070, 1026, 1029, 1028,
                                 1027, 1053, 1052, 1051, 1039, 1050, 1049, 1048, 1056, 1055, 1054, 1061,
                                 1060, 1059, 1057, 1058, 1045, 1041, 1040, 1012, 1089, 1119, 1090, 1158,
                                 1157, 1047, 1046, 1001, 1038, 1240, 1009, 1245}},
        {131, K::BackLitPanel, {1042}},
        {131, K::Label, {1062}},
        {131, K::ColorPicker, {1156}},
        {131, K::Edit, {1167}},
        {134, K::MonthCalendar, {1006}},
        {140, K::BackLitPanel, {1042}},
        {140, K::Label, {1059, 1060}},
        {140, K::PictureButton, {1162, 1159, 1160}},
        {191, K::PushButton, {1, 2, 1213, 1211, 1070}},
        {191, K::CheckButton, {1000, 1295}},
        {191, K::Edit, {1209, 1166}},
        {191, K::ListView, {1210, 1212}},
        {191, K::ImageDisplay, {1218}},
        {191, K::Marker, {1216, 1217, 1219}},
        {1539, K::Label, {1059, 1060}},
        {1539, K::BackLitPanel, {1042}},
        {1539, K::ComboBox, {1225}},
        {1539, K::Edit, {1046}},
        {1539, K::PictureButton, {1159}},
        {215, K::Edit, {1230}},
        {215, K::ListBox, {1225}},
        {215, K::PushButton, {1233, 1232, 1070, 1234, 1}},
        {102, K::Edit, {1000, 1171, 1172, 1003, 1005}},
        {102, K::PushButton, {1, 2}},
        {182, K::ListBox, {1193}},
        {182, K::ComboBox, {1225}},
        {182, K::Edit, {1196, 1197}},
        {182, K::PushButton, {3, 1235, 2}},
        {195, K::Edit, {1046, 1167}},
        {195, K::CheckBox, {1221}},
        {195, K::PushButton, {1, 2}},
        {166, K::Progress, {1029}},
        {166, K::Edit, {1024, 1025, 1030, 1036, 1032, 1038, 1209}},
        {166, K::CheckBox, {1301}},
        {166, K::PushButton, {1026, 1027, 1031, 1037, 1033, 1039, 1028, 1035, 1034}},
        {185, K::ListView, {1204, 1199, 1198}},
        {185, K::Text, {1200, 1201, 1202, 1203}},
        {185, K::DatePicker, {1276, 1277}},
        {185, K::PushButton, {1}},
        {1540, K::Picture, {1299}},
        {1540, K::DatePicker, {1276, 1277}},
        {1540, K::PushButton, {1}},
        {227, K::Picture, {1272, 1273, 1306, 1325}},
        {227, K::SpinButton, {1264, 1266, 1267, 1323}},
        {227, K::Edit, {1268, 1269, 1304, 1322}},
        {227, K::CheckBox,
         join({Range(1246, 1259),
               Range(1261, 1263),
               {1265},
               Range(1270, 1271),
               Range(1274, 1303),
               {1305},
               Range(1307, 1321),
               {1324},
               Range(1326, 1330)})},
        {227, K::PushButton, {1, 2}},
        {161, K::PushButton, {1, 2}},
        {1538, K::ComboBox, {1139}},
        {1538, K::RadioButton, {1056, 1057, 1058}},
        {1538, K::Edit, {1152, 1153, 1154, 1155, 1156}},
        {1538, K::SpinButton, {1137, 1000, 1001}},
        {1538, K::Slider, {1296}},
        {1538, K::PushButton, {1, 2}},
    };
    // The comparison runs one way, from the table to the templates: a control that a template has
    // and the table lacks raises no failure.
    for (const Expected& e : expected) {
        const DialogTemplate* t = FindDialogTemplate(e.dialog);
        ASSERT_NE(t, nullptr) << e.dialog;
        for (int id : e.ids) {
            auto found = std::find_if(t->controls.begin(), t->controls.end(),
                                      [id](const ControlTemplate& c) { return c.id == id; });
            // A missing id ends the whole test, since there is no control whose kind could be
            // read. A wrong kind is only noted, and the remaining ids are still checked.
            ASSERT_NE(found, t->controls.end()) << e.dialog << ": " << id;
            EXPECT_EQ(found->kind, e.kind) << e.dialog << ": " << id;
        }
    }
}

} // namespace
