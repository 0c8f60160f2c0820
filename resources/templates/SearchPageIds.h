#pragma once
// The controls of the search page's template 138.

namespace SearchPageIds {
constexpr int Shutdown = 1001;
constexpr int Options = 1002;
constexpr int Export = 1003;
constexpr int KeyNextField = 1004;
constexpr int KeyPrevField = 1006;
constexpr int Frame = 1009;
constexpr int KeyCaretLeft = 1010;
constexpr int KeyCaretRight = 1012;
constexpr int KeyBackspace = 1013;
constexpr int KeySlash = 1054;
// The keypad's digits 0 to 9, in that order.
constexpr int KeyDigits[10] = {1005, 1017, 1007, 1008, 1011, 1018, 1015, 1016, 1021, 1019};
constexpr int IndexPrint = 1022;
constexpr int ResetLayouts = 1023;
constexpr int StripBack = 1031;
constexpr int StripForward = 1032;
constexpr int PageBack = 1033;
constexpr int PageForward = 1034;
constexpr int Clear = 1038;
constexpr int ImportFloppy = 1039;
constexpr int Spooler = 1040;
constexpr int ImportTwain = 1041;
constexpr int Search = 1042;
constexpr int Roll = 1044;
constexpr int Operator = 1046;
constexpr int FromDate = 1048;
constexpr int ToDate = 1050;
constexpr int CountersPanel = 1051;
constexpr int Print = 1053;
constexpr int SelectedLabel = 1058;
constexpr int PageLabel = 1060;
constexpr int Delete = 1077;
constexpr int Preview = 1191;
constexpr int DeselectAll = 1224;
constexpr int EventCombo = 1225;
constexpr int SelectAll = 1226;
constexpr int FieldsPanel = 1227;
constexpr int Edit = 1228;
// The selection strip, left to right.
constexpr int Strip[4] = {1064, 1065, 1066, 1067};
// The large thumbnails, 2 x 2, and the small ones, 3 x 3, in reading order.
constexpr int Thumbs4[4] = {1068, 1069, 1070, 1071};
constexpr int Thumbs9[9] = {1220, 1221, 1222, 1223, 1072, 1073, 1074, 1075, 1076};
// The labels over the fields' panel and over the counters' panel.
constexpr int FieldLabels[6] = {1057, 1043, 1045, 1047, 1049, 1052};
constexpr int CounterLabels[2] = {1059, 1056};
// The hidden buttons of the searches on walls 1 to 8.
constexpr int WallSearch[8] = {1287, 1288, 1289, 1290, 1291, 1292, 1293, 1295};
} // namespace SearchPageIds
