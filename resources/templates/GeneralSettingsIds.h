/*
 * Gives the numbers by which the general settings template and the code behind it name the same
 * controls. Frames and plain texts have no constant, as the template lists them with -1.
 */
#pragma once
// The general settings dialog's template and control ids; ours but for "Salva" (1) and "Chiudi" (2).
namespace GeneralSettingsIds {
constexpr int Template = 161;
constexpr int Unlock = 1401;
constexpr int Check = 1402;
constexpr int PcmciaLabel = 1403;
constexpr int MinX = 1404;
constexpr int MinY = 1405;
constexpr int ManualScan = 1406;
constexpr int Priority = 1407;
constexpr int UnmountVolume = 1408;
constexpr int SuppressBorder = 1409;
constexpr int AskForEvent = 1410;
constexpr int Stretch = 1411;
constexpr int CardDelete = 1412;
constexpr int DeleteImages = 1413;
constexpr int DaysToDelete = 1414;
constexpr int BackupTime = 1415;
constexpr int SearchWindow = 1416;
constexpr int ApplicationPath = 1417;
constexpr int BrowseApplicationPath = 1418;
constexpr int DatabasePath = 1419;
constexpr int BrowseDatabasePath = 1420;
constexpr int UseRemoteServer = 1421;
constexpr int ServerName = 1422;
constexpr int SpoolerId = 1423;
constexpr int Laminate = 1424;
constexpr int PrintFormats = 1425;
// This and the next are the dialog's only radio buttons, so choosing one clears the other; the
// third export option is a check box, independent of both.
constexpr int ExportOriginal = 1426;
constexpr int ExportReduced = 1427;
constexpr int ExportProcessed = 1428;
constexpr int RemoteVideoWall = 1429;
constexpr int MultiSearch = 1430;
constexpr int SmtpServer = 1431;
constexpr int Sender = 1432;
constexpr int Recipient = 1433;
constexpr int EnableSecurity = 1434;
constexpr int PowerOff = 1435;
// 1 and 2 equal Windows' IDOK and IDCANCEL.
constexpr int Save = 1;
constexpr int Close = 2;
} // namespace GeneralSettingsIds
