#include "printing/PrinterPool.h"

#include "printing/AspiLibrary.h"
#include "printing/PrinterClasses.h"
#include "printing/ScsiTargets.h"
#include "resources/StringTable.h"
#include "station/App.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The driver classes, in the order of start-up, shut-down and detection.
constexpr const char* kPrinterClassNames[] = {"CKodak8650", "CSonyUP", "CFujiNC600", "CWindowsPrt"};

constexpr int kNoPrinterString = 9103;

bool GateRunning()
{
    return GetApp()->m_threadGate.IsRunning();
}

} // namespace

CPrinterPool::CPrinterPool()
{
    for (const char* className : kPrinterClassNames) {
        std::unique_ptr<CSCSIPrt> object;
        if (CreateObjectByName(className, object)) object->ClassStartup();
    }
}

CPrinterPool::~CPrinterPool()
{
    // A printer still locked by a job waits for the next pass; the job's end releases it.
    for (;;) {
        {
            std::lock_guard lock(m_csList);
            std::erase_if(m_printers, [](Entry& entry) {
                if (!entry.printer->TryLock()) return false;
                entry.printer->Unlock();
                return true;
            });
            if (m_printers.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const char* className : kPrinterClassNames) {
        std::unique_ptr<CSCSIPrt> object;
        if (CreateObjectByName(className, object)) object->ClassShutdown();
    }
}

void CPrinterPool::Notify(const std::string&, int, int, int) {}

BOOL CPrinterPool::Ask(const std::string&, int, int, int)
{
    return FALSE;
}

int CPrinterPool::RefreshCount()
{
    DetectPrinters();
    std::lock_guard lock(m_csList);
    return static_cast<int>(m_printers.size());
}

BOOL CPrinterPool::DetectPrinters()
{
    std::lock_guard detecting(m_csDetect);

    // 1. The enabled addresses.
    ScsiTargetFlags enabled;
    ReadScsiTargets(enabled);
    BOOL bFound = FALSE;
    bool bFirstPass = true;
    const auto isListed = [this](int adapter, int target) {
        std::lock_guard lock(m_csList);
        return std::any_of(m_printers.begin(), m_printers.end(), [&](const Entry& entry) {
            return entry.info.nAdapter == adapter && entry.info.nTarget == target;
        });
    };

    for (;;) {
        // 2. Each class of the type mask walks the addresses; a printer found keeps its object, and a fresh
        // one walks on.
        for (const char* className : kPrinterClassNames) {
            std::unique_ptr<CSCSIPrt> object;
            if (!CreateObjectByName(className, object)) continue;
            if ((object->GetType() & m_dwTypeMask) == 0) continue;
            object->SetListener(this);
            for (int adapter = 0; adapter < kScsiAdapters && object; ++adapter)
                for (int target = 0; target < kScsiTargets && object; ++target) {
                    if (!enabled[adapter * kScsiTargets + target]) continue;
                    if (isListed(adapter, target)) {
                        bFound = TRUE;
                        continue;
                    }
                    if (!object->OpenAddress(adapter, target, 0, TRUE)) continue;
                    Entry entry{nullptr, {adapter, target, object->GetName(), object->GetLastMediaCode()}};
                    entry.printer = std::move(object);
                    {
                        std::lock_guard lock(m_csList);
                        m_printers.push_back(std::move(entry));
                    }
                    bFound = TRUE;
                    if (CreateObjectByName(className, object)) object->SetListener(this);
                }
        }

        // 3. Found.
        if (bFound) break;

        // 4. The first failure rescans silently; each later one asks first. Nothing is searched once the
        // station is shutting down.
        if (!GateRunning()) break;
        if (!bFirstPass && !Ask(LoadStringResource(kNoPrinterString), kPrinterRescan, 0, 0)) break;

        // 5. Rescan the adapters that have an enabled target, then search again.
        if (IScsiTransport* transport = CAspiLibrary::GetTransport())
            for (int adapter = 0; adapter < kSystemPrinterAdapter; ++adapter) {
                const auto first = enabled.begin() + adapter * kScsiTargets;
                if (std::find(first, first + kScsiTargets, TRUE) != first + kScsiTargets)
                    transport->RescanBus(adapter);
            }
        bFirstPass = false;
    }

    // 6.
    CutToMaximum();
    return bFound;
}

void CPrinterPool::CutToMaximum()
{
    std::lock_guard lock(m_csList);
    const size_t maximum = static_cast<size_t>(std::max(0, m_nMaximum.load()));
    if (m_printers.size() > maximum) m_printers.resize(maximum);
}

BOOL CPrinterPool::GetPrinter(int i, PrinterInfo& info)
{
    std::lock_guard lock(m_csList);
    if (i < 0 || i >= static_cast<int>(m_printers.size())) return FALSE;
    info = m_printers[static_cast<size_t>(i)].info;
    info.nMediaCode = m_printers[static_cast<size_t>(i)].printer->GetLastMediaCode();
    return TRUE;
}

std::vector<PrinterInfo> CPrinterPool::GetPrinterList()
{
    std::lock_guard lock(m_csList);
    std::vector<PrinterInfo> list;
    for (const Entry& entry : m_printers) {
        list.push_back(entry.info);
        list.back().nMediaCode = entry.printer->GetLastMediaCode();
    }
    return list;
}

CSCSIPrt* CPrinterPool::GetNextFreePrinter()
{
    // Printers tried since the last pause; a full pass of busy ones pauses before the next.
    size_t nTried = 0;
    unsigned nReleasesBefore = m_nReleases;
    for (;;) {
        if (!GateRunning()) return nullptr;

        // 1. An empty list is detected first, also one that dropped printers emptied.
        bool bEmpty;
        {
            std::lock_guard lock(m_csList);
            bEmpty = m_printers.empty();
        }
        if (bEmpty && !DetectPrinters()) return nullptr;

        // 2. The printer at the index, when its lock is free; the pause comes only after every printer was
        // found busy.
        CSCSIPrt* candidate = nullptr;
        bool bPause = false;
        {
            std::lock_guard lock(m_csList);
            if (m_printers.empty()) continue;
            if (m_nRotation >= static_cast<int>(m_printers.size())) {
                m_nRotation = 0;
                bPause = nTried >= m_printers.size();
            } else {
                candidate = m_printers[static_cast<size_t>(m_nRotation)].printer.get();
                if (!candidate->TryLock()) {
                    candidate = nullptr;
                    ++m_nRotation;
                    ++nTried;
                }
            }
        }
        if (bPause) {
            if (!WaitForRelease(kPassPauseMs, nReleasesBefore)) return nullptr;
            nTried = 0;
            nReleasesBefore = m_nReleases;
            continue;
        }
        if (!candidate) continue;

        // Locked, the printer is this thread's: it is asked without the list lock.
        if (candidate->Detect()) {
            candidate->RequestStatus();
            std::lock_guard lock(m_csList);
            for (Entry& entry : m_printers)
                if (entry.printer.get() == candidate) entry.info.strName = candidate->GetName();
            ++m_nRotation;
            return candidate;
        }
        // A printer that no longer answers is dropped; the next one moves into its place.
        std::unique_ptr<CSCSIPrt> dropped;
        {
            std::lock_guard lock(m_csList);
            const auto found = std::find_if(m_printers.begin(), m_printers.end(), [&](const Entry& entry) {
                return entry.printer.get() == candidate;
            });
            dropped = std::move(found->printer);
            m_printers.erase(found);
        }
        dropped->Unlock();
    }
}

void CPrinterPool::ReleasePrinter(CSCSIPrt* printer)
{
    if (!printer) return;
    printer->Unlock();
    ++m_nReleases;
    GetApp()->m_threadGate.Wake();
}

BOOL CPrinterPool::WaitForRelease(DWORD ms, unsigned nSince)
{
    return GetApp()->m_threadGate.WaitFor(ms, [&] { return m_nReleases != nSince; });
}

BOOL CPrinterPool::HasPrinterForMedia(MediaCode code)
{
    bool bEmpty;
    {
        std::lock_guard lock(m_csList);
        bEmpty = m_printers.empty();
    }
    if (bEmpty) DetectPrinters();
    // The papers the printers found last: asking a printer that prints would cross its job's commands.
    std::lock_guard lock(m_csList);
    return std::any_of(m_printers.begin(), m_printers.end(),
                       [&](const Entry& entry) { return entry.printer->GetLastMediaCode() == code; });
}
