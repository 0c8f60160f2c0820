#include "archive/CardScanner.h"

#include "platform/ui/MessageBox.h"
#include "platform/win/FileOps.h"
#include "platform/win/ThreadPriority.h"
#include "station/App.h"

namespace {

constexpr DWORD kManualScanWaitMs = 5000;
// How soon a thread waiting for the run gate sees that the worker gate was stopped.
constexpr DWORD kRunGatePollMs = 250;

const char kFatalText[] =
    "ERRORE nella procedura di trasferimento foto.\nNon sarà possibile scaricare fotografie "
    "sino al riavvio.\nRiavviare il programma appena possibile.";

} // namespace

CCardScanner::CCardScanner(CardImportPlatform platform) : m_platform(std::move(platform)) {}

CCardScanner::~CCardScanner() = default;

fp::IFileOps& CCardScanner::Files() const
{
    return m_platform.files ? *m_platform.files : fp::SystemFiles();
}

void CCardScanner::Resume()
{
    if (!m_bStarted && GetApp()->m_threadGate.StartWorker([this] { CardScanThreadProc(this); }))
        m_bStarted = TRUE;
    m_runGate.SetEvent();
}

void CCardScanner::Pause()
{
    m_runGate.ResetEvent();
}

void CCardScanner::ScanNow()
{
    m_scanNow.SetEvent();
}

void CCardScanner::OpenRunGate()
{
    m_runGate.SetEvent();
}

UINT CardScanThreadProc(void* pParam)
{
    auto* scanner = static_cast<CCardScanner*>(pParam);
    // Read once, at the start; a raise that needs privileges this station lacks leaves the priority as it is.
    fp::SetCurrentThreadPriority(GetApp()->GetSettingInt(kProgramSetting, "Scan Disk Priority", 0));
    // 2. Run the scan loop.
    try {
        scanner->ScanLoop();
    } catch (...) {
        // 3. The thread ends for good: its start flag stays set, so no later Resume starts another. The gate
        // is left by the thread's lease.
        fp::ui::MessageBox(kFatalText, "FOTO PIAZZA", MB_OK | MB_ICONERROR);
    }
    return 0;
}

void CCardScanner::ScanLoop()
{
    CThreadGate& gate = GetApp()->m_threadGate;
    // 1. and 3.
    while (gate.IsRunning()) {
        // 2.1.
        const std::string label = GetApp()->GetSettingString(kProgramSetting, "PCMCIA Label", "");
        const int manual = GetApp()->GetSettingInt(kProgramSetting, "Manual Scan", 0);
        if (manual == 0) {
            // 2.2. Automatic: every drive, then the pause that the gate's stop cuts short.
            for (const char letter : label)
                ImportCard(std::string(1, letter));
            gate.Wait(static_cast<DWORD>(GetApp()->GetSettingInt(kProgramSetting, "Scan Time", 5000)));
        } else if (m_scanNow.Wait(kManualScanWaitMs)) {
            // 2.3. Manual: only on the operator's request.
            for (const char letter : label)
                ImportCard(std::string(1, letter));
        }
        // 2.4. Until the run gate opens; the stopped worker gate ends the wait too.
        while (!m_runGate.Wait(kRunGatePollMs))
            if (!gate.IsRunning()) break;
    }
    // 4. The thread's lease leaves the gate.
}
