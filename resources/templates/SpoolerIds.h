/*
 * Gives SpoolerTemplate and code handling its window one shared set of control numbers.
 */
#pragma once
// The spooler window's template 191 and its controls.

namespace SpoolerIds {
constexpr int TemplateId = 191;
constexpr int TextId = 1209;
constexpr int DetailsId = 1000;
constexpr int JobsId = 1210;
constexpr int PreviewId = 1218;
constexpr int PrinterCountId = 1166;
constexpr int InfoId = 1295;
constexpr int PriorityId = 1213;
constexpr int PauseId = 1211;
constexpr int DeleteId = 1070;
constexpr int PrintersId = 1212;
// The markers' bottoms lie at 63, 231 and 350 dialog units, the last being the template's full
// height.
constexpr int MarkerMessage = 1216;
constexpr int MarkerQueue = 1217;
constexpr int MarkerPrinters = 1219;
} // namespace SpoolerIds
