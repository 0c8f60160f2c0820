/*
 * Keeps three things for the whole process: the binding to the NC600 library, the devices found at
 * start-up, and a map from device number to the printer printing on it. Start-up loads the library
 * and fills the list, from which Detect copies the record at the printer's own address; without
 * that record no open is tried. During a pass the library's callback looks the printer up in the
 * map, and OnCallback notes the copies and the pass's end before it sets the event the print
 * thread waits on.
 */
#include "printing/FujiNC600.h"

#include "imaging/Image.h"
#include "platform/nc600/Nc600Library.h"
#include "printing/FujiNC600Api.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr char kVendor[] = "FUJIFILM";
constexpr char kModelPrefix[] = "NC-";

// The pointers in `api` lead into the module that `library` holds, so they are cleared before each
// unload and reload.
struct Binding
{
    Nc600Library library;
    FujiNC600Api api;
};

Binding& TheBinding()
{
    static Binding binding;
    return binding;
}

// The devices the class's start-up found.
struct DeviceList
{
    std::mutex lock;
    std::vector<NC600_DEVICE_INFO> records;
};

DeviceList& Devices()
{
    static DeviceList list;
    return list;
}

// The printer printing on each device number, for the callback on the library's thread.
struct DeviceMap
{
    std::mutex lock;
    std::condition_variable idle; // a callback on some printer has ended
    std::map<int, CFujiNC600*> printers;
};

DeviceMap& Map()
{
    static DeviceMap map;
    return map;
}

template <class Proc> bool Bind(const Nc600Library& library, const char* name, Proc& proc)
{
    proc = library.Get<Proc>(name);
    return proc != nullptr;
}

} // namespace

const FujiNC600Api& NC600()
{
    return TheBinding().api;
}

BOOL LoadNC600Api(const std::string& module)
{
    Binding& binding = TheBinding();
    // Cleared first, so that a failed load leaves null pointers; RequestStatus and Print test
    // OpenPrinter for that.
    binding.api = {};
    if (!binding.library.Load(module)) return FALSE;
    // Every name is bound; a module without one that the driver calls is not one it can drive.
    const Nc600Library& library = binding.library;
    FujiNC600Api& api = binding.api;
    // The chain stops at the first missing name and leaves the later pointers null, so a partly
    // filled table is dropped as a whole below.
    const bool complete = Bind(library, "PRN_InitPrinter", api.InitPrinter) &&
                          Bind(library, "PRN_GetDeviceNumber", api.GetDeviceNumber) &&
                          Bind(library, "PRN_GetDeviceInfo", api.GetDeviceInfo) &&
                          Bind(library, "PRN_OpenPrinter", api.OpenPrinter) &&
                          Bind(library, "PRN_ReceivePrintSetting", api.ReceivePrintSetting) &&
                          Bind(library, "PRN_GetPrintSettingAll", api.GetPrintSettingAll) &&
                          Bind(library, "PRN_InitPrintSetting", api.InitPrintSetting) &&
                          Bind(library, "PRN_InitPrinterMemory", api.InitPrinterMemory) &&
                          Bind(library, "PRN_SetPaperInfo", api.SetPaperInfo) &&
                          Bind(library, "PRN_SetCopies", api.SetCopies) &&
                          Bind(library, "PRN_SetColorInfo", api.SetColorInfo) &&
                          Bind(library, "PRN_SetImageInfo", api.SetImageInfo) &&
                          Bind(library, "PRN_SendPrintSetting", api.SendPrintSetting) &&
                          Bind(library, "PRN_SendImageAndPrintEx", api.SendImageAndPrintEx) &&
                          Bind(library, "PRN_ClosePrinter", api.ClosePrinter) &&
                          Bind(library, "PRN_FinishPrinter", api.FinishPrinter);
    if (complete) return TRUE;
    binding.api = {};
    binding.library.Unload();
    return FALSE;
}

BOOL FujiPrintCallback(int device, int kind, int value)
{
    DeviceMap& map = Map();
    std::unique_lock lock(map.lock);
    const auto found = map.printers.find(device);
    // A device that no pass holds any more: a late word from the library.
    if (found == map.printers.end()) return FALSE;
    CFujiNC600* printer = found->second;
    // The pass that holds the device waits for this callback before it lets the printer go, and the
    // operator's question is asked without the map's lock.
    ++printer->m_nCallbacks;
    // The count raised above keeps the printer in place from here on: LeaveDeviceMap does not
    // return while it is above zero.
    lock.unlock();
    printer->OnCallback(kind, value);
    // The count is a plain int, so it is lowered under the lock that the waiting pass holds when
    // it reads it.
    lock.lock();
    --printer->m_nCallbacks;
    // Printers share one condition variable, so all waiters wake and each checks its own count.
    map.idle.notify_all();
    return FALSE;
}

CFujiNC600::CFujiNC600() = default;

CFujiNC600::~CFujiNC600()
{
    m_completion.SetEvent();
}

DWORD CFujiNC600::GetType()
{
    return kPrinterFujiNC600;
}

std::string CFujiNC600::GetName()
{
    return "Fuji NC600";
}

BOOL CFujiNC600::ClassStartup()
{
    DeviceList& devices = Devices();
    std::lock_guard lock(devices.lock);
    // Emptied before anything can fail: after an unsuccessful start-up Detect finds no device
    // rather than an old one.
    devices.records.clear();
    Binding& binding = TheBinding();
    if (!binding.library.IsLoaded() && !LoadNC600Api()) return FALSE;
    const FujiNC600Api& api = binding.api;
    BYTE count = 0;
    if (api.InitPrinter() != kNc600Ok || api.GetDeviceNumber(&count, kVendor, kModelPrefix) != kNc600Ok ||
        count == 0)
        return FALSE;
    // GetDeviceInfo is given no buffer size, so the room comes from the count just read, at most
    // 255, and both calls must use the same vendor and model prefix.
    std::vector<NC600_DEVICE_INFO> records(count);
    if (api.GetDeviceInfo(records.data(), kVendor, kModelPrefix) != kNc600Ok) return FALSE;
    devices.records = std::move(records);
    return TRUE;
}

void CFujiNC600::ClassShutdown()
{
    {
        DeviceList& devices = Devices();
        std::lock_guard lock(devices.lock);
        devices.records.clear();
    }
    Binding& binding = TheBinding();
    if (!binding.library.IsLoaded()) return;
    // Called without a null test, since LoadNC600Api keeps a module loaded only when every pointer
    // was bound. It must come before the pointers are cleared.
    binding.api.FinishPrinter();
    binding.api = {};
    binding.library.Unload();
}

BOOL CFujiNC600::Detect()
{
    DeviceList& devices = Devices();
    std::lock_guard lock(devices.lock);
    for (const NC600_DEVICE_INFO& record : devices.records)
        if (record.bytes[kNc600DeviceAdapter] == m_nAdapter &&
            record.bytes[kNc600DeviceTarget] == m_nTarget) {
            // A copy, so the printer keeps its record when the shared list is cleared or filled
            // again.
            m_device = record;
            m_bHasDevice = true;
            return TRUE;
        }
    return FALSE;
}

BOOL CFujiNC600::RequestStatus()
{
    // The only test is whether the device opens; it is closed again at once, and no state is read
    // from it.
    const FujiNC600Api& api = NC600();
    if (!m_bHasDevice || !api.OpenPrinter) return FALSE;
    int device = 0;
    if (api.OpenPrinter(m_device.bytes[kNc600DeviceAdapter], m_device.bytes[kNc600DeviceTarget],
                        m_device.bytes[kNc600DeviceThird], &device) != kNc600Ok)
        return FALSE;
    api.ClosePrinter(device);
    return TRUE;
}

MediaCode CFujiNC600::GetMediaInfo(MEDIAINFO* info, int* systemPrinter)
{
    if (systemPrinter) *systemPrinter = 0;
    // The paper is fixed, so the answer depends only on whether the printer opens. When it does
    // not, `info` is left as the caller passed it.
    if (!RequestStatus()) {
        m_nMediaCode = kMediaUndefined;
        return m_nMediaCode;
    }
    if (info) {
        info->nWidthPixels = kPageWidth;
        info->nHeightPixels = kPageHeight;
    }
    m_nMediaCode = kMediaCode;
    return m_nMediaCode;
}

void CFujiNC600::OnCallback(int kind, int value)
{
    // The library counts the copies of the pass; the job's count adds those of the passes before it.
    const auto done = [&] { m_nCopiesDone = m_nPassBase + std::clamp(value, 0, int(m_nPassCopies)); };
    switch (kind) {
    case kNc600Progress:
        // With 2 copies done before the pass and 3 asked for, a value of 1 gives 3 in all, and a
        // value of 7 is cut to 3 and gives 5.
        done();
        break;
    case kNc600Done:
        done();
        // Stored before the event is set, because the print thread reads it as soon as it wakes.
        m_passEnd = PassEnd::Done;
        m_completion.SetEvent();
        break;
    case kNc600Error:
        // A no leaves the copies at what is done, so no further pass is made.
        if (!AskListener("Errore in stampa", value)) m_bNoMorePasses = true;
        // The event follows the operator's answer, so a no is already recorded when the print
        // thread goes on.
        m_passEnd = PassEnd::Error;
        m_completion.SetEvent();
        break;
    default:
        break;
    }
}

void CFujiNC600::EnterDeviceMap(int device)
{
    DeviceMap& map = Map();
    std::lock_guard lock(map.lock);
    map.printers[device] = this;
}

void CFujiNC600::LeaveDeviceMap(int device)
{
    DeviceMap& map = Map();
    std::unique_lock lock(map.lock);
    const auto found = map.printers.find(device);
    // Another printer may have entered the same number since; its entry stays.
    if (found != map.printers.end() && found->second == this) map.printers.erase(found);
    // With the entry gone no new callback can find this printer, so the count can only fall. The
    // wait gives up the lock meanwhile, which a running callback needs in order to finish.
    map.idle.wait(lock, [this] { return m_nCallbacks == 0; });
}
