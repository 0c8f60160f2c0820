#pragma once
// The print page's template and control ids.
namespace PrintPageIds {
constexpr int Template = 109;
constexpr int Preview = 1010; // the sheet preview; a click steps to the next selected photo
constexpr int LayoutsBack = 1028;
constexpr int LayoutsForward = 1027;
constexpr int LayoutButtons[4] = {1064, 1065, 1066, 1067};
constexpr int PrintButtons[4] = {1219, 1220, 1221, 1222};
constexpr int CopiesPanel = 1042;
constexpr int CopiesTitle = 1140;
constexpr int Copies = 1137;
constexpr int CopiesUp = 1139;
constexpr int CopiesDown = 1138;
constexpr int InfoPanel = 1043;
constexpr int InfoLabels[3] = {1141, 1142, 1143};
constexpr int Reset = 1038;
constexpr int Spooler = 1040;
constexpr int Edit = 1228;
constexpr int Search = 1044;
} // namespace PrintPageIds
