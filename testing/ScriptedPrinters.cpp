/*
 * Replaces the driver registered under a class name with a scripted one while a ScriptedPrinters
 * object lives. A driver keeps the copies, laminate and media code of its job; the rest is in the
 * ScriptedDevice, looked up again by adapter and target in each call through g_printers and under
 * its mutex, so a switch by the test shows in the next call. A job passes through GetMediaInfo,
 * which stamps the time, SetupFromResource, which keeps the copies, and Print, which samples the
 * sheet, plays the failures, sleeps for the print time and records the result.
 */
#include "testing/ScriptedPrinters.h"

#include "imaging/Image.h"
#include "printing/Kodak8650.h"
#include "printing/PrinterClasses.h"
#include "printing/PrinterPool.h"

#include <thread>

namespace {

// The factory takes no arguments, so the drivers reach their devices through this pointer. It
// holds one object: a second ScriptedPrinters alive at the same time would take it over.
ScriptedPrinters* g_printers = nullptr;

COLORREF PixelAt(const CImage& sheet, int x, int y)
{
    // The bytes are stored B, G, R, and RGB takes them the other way round. The sheet needs at
    // least three channels.
    const BYTE* p = sheet.GetRow(y) + sheet.GetChannels() * x;
    return RGB(p[2], p[1], p[0]);
}

} // namespace

// The driver the pool creates in place of the real one.
class ScriptedPrinter : public CSCSIPrt
{
public:
    DWORD GetType() override { return kPrinterKodak8650; }
    BOOL UnitReady() override { return Device() != nullptr; }
    BOOL Detect() override { return Device() != nullptr; }
    BOOL RequestStatus() override { return Device() != nullptr; }
    std::string GetName() override
    {
        auto lock = g_printers->Lock();
        ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget);
        return device ? device->name : std::string();
    }
    MediaCode GetMediaInfo(MEDIAINFO* info, int* systemPrinter) override
    {
        if (systemPrinter) *systemPrinter = 0;
        auto lock = g_printers->Lock();
        ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget);
        // The hook runs first: if it throws, lastMedia and the media code keep their old values,
        // and if it changes the device, the answer below already shows it. The mutex is not
        // recursive, so the hook must not call Lock, Switch or Prints.
        if (device && device->onMedia) device->onMedia();
        if (device) device->lastMedia = std::chrono::steady_clock::now();
        m_nMediaCode = device && device->on ? device->paper : kMediaUndefined;
        if (info && device) {
            info->nWidthPixels = device->widthPixels;
            info->nHeightPixels = device->heightPixels;
        }
        return m_nMediaCode;
    }
    void SetupFromResource(int copies, int, int, int, int laminate, int) override
    {
        {
            auto lock = g_printers->Lock();
            ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget);
            // A throw here leaves the copies and laminate of the setup before in place.
            if (device && device->onSetup) device->onSetup();
        }
        m_nCopies = copies;
        m_nLaminate = laminate;
    }
    int Print(CImage& sheet, int scaleMode, int, int, int mirror) override
    {
        ScriptedPrint print;
        print.copies = m_nCopies;
        print.laminate = m_nLaminate;
        print.width = sheet.GetWidth();
        print.height = sheet.GetHeight();
        print.scaleMode = scaleMode;
        print.mirror = mirror;
        std::chrono::milliseconds printTime{0};
        // Each turn is one attempt and looks the device up afresh, so a printer switched off while
        // the listener was asked is refused on the retry. With two failures and the answers yes,
        // then no, the second failure puts the sheet in abandoned and returns 0.
        for (;;) {
            std::string failure;
            {
                auto lock = g_printers->Lock();
                ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget);
                if (!device || !device->on || !m_bLocked || !sheet.IsValid()) {
                    if (device) ++device->refused;
                    return 0;
                }
                print.start = std::chrono::steady_clock::now();
                // Taken anew at each attempt, so after a retry it also holds the time the listener
                // took to answer.
                print.sinceMedia = print.start - device->lastMedia;
                print.lower = PixelAt(sheet, sheet.GetWidth() / 2, sheet.GetHeight() / 4);
                print.upper = PixelAt(sheet, sheet.GetWidth() / 2, 3 * sheet.GetHeight() / 4);
                // The low bit of q picks the column and the high bit the row. On a 120 x 80 sheet
                // q = 1 reads (90, 20), lower right, and q = 2 reads (30, 60), upper left.
                for (int q = 0; q < 4; ++q)
                    print.quarters[q] = PixelAt(sheet, (1 + 2 * (q % 2)) * sheet.GetWidth() / 4,
                                                (1 + 2 * (q / 2)) * sheet.GetHeight() / 4);
                printTime = device->printTime;
                if (device->failures.empty()) break;
                failure = device->failures.front();
                device->failures.erase(device->failures.begin());
            }
            // Asked without the lock: the operator may switch devices meanwhile.
            if (AskListener(failure + "\nSi vuole ritentare", kPrinterRetry)) continue;
            auto lock = g_printers->Lock();
            if (ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget))
                device->abandoned.push_back(print);
            return 0;
        }
        // Called with the mutex free, so the hook may switch devices or read the prints.
        if (g_printers->onPrint) g_printers->onPrint(m_nAdapter, m_nTarget, true);
        // The sleep holds no lock, so printers on other threads can print at the same time.
        std::this_thread::sleep_for(printTime);
        int printed = print.copies;
        {
            auto lock = g_printers->Lock();
            ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget);
            print.end = std::chrono::steady_clock::now();
            // Recorded before result is called, so a print whose result throws is still in the
            // list.
            device->prints.push_back(print);
            if (device->result) printed = device->result(print);
        }
        if (g_printers->onPrint) g_printers->onPrint(m_nAdapter, m_nTarget, false);
        return printed;
    }

private:
    // The device while it is on.
    const ScriptedDevice* Device()
    {
        // The lock ends with this call; callers just compare the pointer with nullptr and do not
        // read the device through it.
        auto lock = g_printers->Lock();
        ScriptedDevice* device = g_printers->Find(m_nAdapter, m_nTarget);
        return device && device->on ? device : nullptr;
    }

    int m_nLaminate = -1;
};

ScriptedPrinters::ScriptedPrinters(std::string className) : m_className(std::move(className))
{
    // Set before the class is registered, so a driver made by the factory finds it.
    g_printers = this;
    RegisterPrinterClass(m_className, [] { return std::make_unique<ScriptedPrinter>(); });
}

ScriptedPrinters::~ScriptedPrinters()
{
    // The factory is replaced before the pointer is cleared, so no new scripted driver is made
    // without its devices. Those already made must not be called after this.
    RegisterPrinterClass(m_className, [] { return std::make_unique<CKodak8650>(); });
    g_printers = nullptr;
}

ScriptedDevice& ScriptedPrinters::Add(int adapter, int target)
{
    std::lock_guard lock(m_mutex);
    // Map nodes do not move, which keeps earlier references valid. Adding an address again gives
    // the same device with its prints and settings, just named anew.
    ScriptedDevice& device = m_devices[{adapter, target}];
    device.name = "SCRIPTED " + std::to_string(adapter) + ":" + std::to_string(target);
    return device;
}

void ScriptedPrinters::Switch(int adapter, int target, bool on)
{
    std::lock_guard lock(m_mutex);
    if (ScriptedDevice* device = Find(adapter, target)) device->on = on;
}

std::vector<ScriptedPrint> ScriptedPrinters::Prints(int adapter, int target)
{
    std::lock_guard lock(m_mutex);
    ScriptedDevice* device = Find(adapter, target);
    return device ? device->prints : std::vector<ScriptedPrint>{};
}

std::vector<ScriptedPrint> ScriptedPrinters::AllPrints()
{
    std::lock_guard lock(m_mutex);
    std::vector<ScriptedPrint> all;
    // Ordered by adapter, then target, and by time just within a device.
    for (const auto& [address, device] : m_devices)
        all.insert(all.end(), device.prints.begin(), device.prints.end());
    return all;
}

ScriptedDevice* ScriptedPrinters::Find(int adapter, int target)
{
    // Does not lock: the caller must hold m_mutex, here and while it uses the pointer.
    const auto found = m_devices.find({adapter, target});
    return found == m_devices.end() ? nullptr : &found->second;
}
