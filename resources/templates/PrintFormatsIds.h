#pragma once
// The print formats dialog's template and control ids. Per print button: its enable box, its paper picture
// with the number and arrows that choose it, and one box per bit of its paper-format mask.
namespace PrintFormatsIds {

constexpr int Template = 227;
constexpr int ButtonCount = 4;
// Paper codes 1 to 16, then the half-sheet mark.
constexpr int BoxCount = 17;
constexpr int BoxBits[BoxCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 31};
constexpr int HalfSheetBox = 16;

struct ButtonIds
{
    int enable, picture, number, arrows;
    int boxes[BoxCount]; // the box of bit BoxBits[i]
};

// clang-format off
constexpr ButtonIds Buttons[ButtonCount] = {
    {1327, 1272, 1268, 1264,
     {1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1270, 1271, 1261}},
    {1328, 1273, 1269, 1266,
     {1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287, 1288, 1289, 1262}},
    {1329, 1306, 1304, 1267,
     {1290, 1292, 1295, 1296, 1297, 1298, 1299, 1300, 1293, 1291, 1294, 1301, 1303, 1302, 1305, 1307, 1263}},
    {1330, 1325, 1322, 1323,
     {1308, 1310, 1313, 1314, 1315, 1316, 1317, 1318, 1311, 1309, 1312, 1319, 1321, 1320, 1324, 1326, 1265}},
};
// clang-format on

} // namespace PrintFormatsIds
