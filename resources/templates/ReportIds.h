/*
 * Names the report dialog's template and control numbers for code that addresses its controls.
 * ReportTemplate writes the same numbers as literals, so both must change together.
 */
#pragma once
// The report dialog's template and control ids.
namespace ReportIds {

constexpr int Template = 185;
constexpr int StartDate = 1276;
constexpr int EndDate = 1277;
constexpr int Confirm = 1;
constexpr int DayList = 1198;
constexpr int OperatorPaperList = 1199;
constexpr int PaperList = 1204;
constexpr int ImportedTotal = 1200;
constexpr int PrintTotal = 1201;
constexpr int ExportTotal = 1202;
constexpr int MailTotal = 1203;
constexpr int SaveReport = 1205;
constexpr int MailReport = 1206;

} // namespace ReportIds
