// The simulated NC600 printer library: the entry points the Fuji driver calls, behaving and refusing as
// testing/SimulatedNc600.h says, stubs for the others, and the SIM_ controls.
#include "testing/SimulatedNc600.h"
#include "platform/nc600/Nc600Api.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// C linkage keeps the names unmangled so that they can be looked up by name, and default
// visibility exports them even from a build that hides its symbols.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The answer for a device number that is not open or an address where no device was added. Unlike
// a violation, it is not recorded.
constexpr NC600_STATUS kFailed = 0x01;
constexpr NC600_STATUS kNotSimulated = 0x7F;
// The page that bounds the image part; the height must also appear in the paper part.
constexpr int kPageWidth = 1500;
constexpr int kPageHeight = 2142;

// One call of the driver's callback. For progress the value is the number of copies printed so
// far, for an error its status, and for the end of the pass the total printed.
struct Event
{
    int kind;
    int value;
};

struct Device
{
    NC600_DEVICE_INFO record{};
};

// One open device number.
struct Open
{
    int device = 0;
    // These flags enforce the order of calls: settings must be received before they are read, all
    // four parts set before they are sent, and the settings sent before a picture. They stay set
    // until the close, so a second picture on the same number passes without another send.
    bool received = false;
    bool paper = false, copiesSet = false, color = false, imageSet = false, sent = false;
    int copies = 0;
    NC600_IMAGE_INFO image{};
    // Filled only in the after-close mode. A second picture before the close replaces the events
    // of the first.
    std::vector<Event> heldUntilClose;
    NC600_CALLBACK callback = nullptr;
};

struct Library
{
    // Guards every member below. Callbacks run without it, so a callback may call back into the
    // library.
    std::mutex lock;
    bool initialised = false;
    std::vector<Device> devices;
    std::map<int, Open> open;
    // Counts up for the life of the library and survives SIM_Reset, so a number from an earlier
    // test does not come back for a new device.
    int nextDevice = 100;
    int completion = SIM_COMPLETE_THREAD;
    // 0 means no limit.
    int passLimit = 0;
    // errorAt counts copies from 1; 0 means no error.
    int errorAt = 0, errorStatus = 0;
    // By entry point name: how many more calls fail, and with which status.
    std::map<std::string, std::pair<int, BYTE>> failing;
    std::vector<std::string> log, violations;
    int copiesPrinted = 0;
    int lastWidth = 0, lastHeight = 0;
    std::vector<std::thread> threads;
};

// Built on first use. A thread still joinable when the library object is destroyed would terminate
// the process, so SIM_WaitIdle or PRN_FinishPrinter has to run after the last threaded pass.
Library& Sim()
{
    static Library library;
    return library;
}

// A made-up but recognisable value for each offset: 0 gives 3, 1 gives 10, 37 gives 6 (262 cut to
// a byte). As 7 is odd, any 256 offsets in a row get different values, so a byte that was moved or
// overwritten shows up when the paper part is checked.
BYTE SettingByte(int offset)
{
    return BYTE(offset * 7 + 3);
}

bool Matches(const NC600_DEVICE_INFO& record, const char* vendor, const char* model)
{
    // The record starts with 8 bytes of vendor and 21 of model, both padded with blanks and
    // without a terminator.
    const std::string own(reinterpret_cast<const char*>(record.bytes), 8);
    const std::string ownModel(reinterpret_cast<const char*>(record.bytes) + 8, 21);
    // The vendor must match in full, so "FUJI" is first padded with four blanks. The minimum keeps
    // the unsigned subtraction from wrapping for a name over 8 characters, which then cannot
    // match. The model need only be a prefix of the recorded one.
    return own == std::string(vendor).append(8 - std::min<std::size_t>(8, std::strlen(vendor)), ' ') &&
           ownModel.starts_with(model);
}

// The start of every call: logged, and failed when scripted. Holds the library's lock.
NC600_STATUS Enter(Library& sim, const std::string& name, const std::string& arguments = {})
{
    // Logged before the scripted failure is looked up, so the log also shows the calls that
    // failed.
    sim.log.push_back(arguments.empty() ? name : name + " " + arguments);
    const auto fail = sim.failing.find(name);
    if (fail != sim.failing.end() && fail->second.first > 0) {
        // A script of 2 calls fails the next two; at 0 the entry stays but no longer acts. Callers
        // go on when the status is 0, so a script with that status fails nothing.
        --fail->second.first;
        return fail->second.second;
    }
    return kNc600Ok;
}

// For a call out of order or with wrong values. The text is kept, so a test finds the mistake even
// when the driver ignores the status.
NC600_STATUS Violation(Library& sim, const std::string& what)
{
    sim.violations.push_back(what);
    return kSimNc600Violation;
}

// The pointer is good until that number is closed or the library reset. Use it only while holding
// the lock.
Open* Find(Library& sim, int device)
{
    const auto found = sim.open.find(device);
    return found == sim.open.end() ? nullptr : &found->second;
}

// Runs on a thread of its own, without the lock, and takes the events by value because the print
// call that made them may have returned. The pause makes it likely, not certain, that the call
// returns before the first callback.
void Deliver(int device, std::vector<Event> events, NC600_CALLBACK callback)
{
    for (const Event& event : events) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        callback(device, event.kind, event.value);
    }
}

// The library's threads, for joining.
std::vector<std::thread> TakeThreads(Library& sim)
{
    // The lock is held only to take the list. The joining is left to the caller, without the lock,
    // because a callback still running may need it and would otherwise wait for ever.
    std::lock_guard lock(sim.lock);
    return std::move(sim.threads);
}

} // namespace

SIM_EXPORT NC600_STATUS PRN_InitPrinter()
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // A scripted failure returns before anything changes, here and in the other entry points.
    if (const NC600_STATUS status = Enter(sim, "PRN_InitPrinter")) return status;
    sim.initialised = true;
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_GetDeviceNumber(BYTE* count, const char* vendor, const char* model)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_GetDeviceNumber", std::string(vendor) + " " + model))
        return status;
    if (!sim.initialised) return Violation(sim, "device number before initialisation");
    *count = 0;
    for (const Device& device : sim.devices)
        if (Matches(device.record, vendor, model)) ++*count;
    return kNc600Ok;
}

// Writes one record for each match, in the order the devices were added. The caller must have room
// for as many as PRN_GetDeviceNumber counted for the same names.
SIM_EXPORT NC600_STATUS PRN_GetDeviceInfo(NC600_DEVICE_INFO* records, const char* vendor, const char* model)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_GetDeviceInfo", std::string(vendor) + " " + model))
        return status;
    if (!sim.initialised) return Violation(sim, "device info before initialisation");
    for (const Device& device : sim.devices)
        if (Matches(device.record, vendor, model)) *records++ = device.record;
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_OpenPrinter(BYTE adapter, BYTE target, BYTE third, int* device)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status =
            Enter(sim, "PRN_OpenPrinter",
                  std::to_string(adapter) + " " + std::to_string(target) + " " + std::to_string(third)))
        return status;
    // All three address bytes must agree; the first device that fits is taken.
    for (const Device& known : sim.devices) {
        const BYTE* bytes = known.record.bytes;
        if (bytes[kNc600DeviceAdapter] != adapter || bytes[kNc600DeviceTarget] != target ||
            bytes[kNc600DeviceThird] != third)
            continue;
        *device = sim.nextDevice++;
        // Creates a fresh entry with every flag off. Opening the same printer twice gives two
        // numbers with separate settings.
        sim.open[*device].device = *device;
        return kNc600Ok;
    }
    return kFailed;
}

SIM_EXPORT NC600_STATUS PRN_ReceivePrintSetting(int device)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_ReceivePrintSetting")) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    open->received = true;
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_GetPrintSettingAll(int device, NC600_PRINT_SETTING* settings)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_GetPrintSettingAll")) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    if (!open->received) return Violation(sim, "settings read before they were received");
    // The whole block gets the pattern, so the driver can be held to returning the bytes it should
    // not touch.
    for (int i = 0; i < int(sizeof settings->bytes); ++i)
        settings->bytes[i] = SettingByte(i);
    return kNc600Ok;
}

// Checks the number and logs the call; settings already made stay as they are.
SIM_EXPORT NC600_STATUS PRN_InitPrintSetting(int device)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_InitPrintSetting")) return status;
    return Find(sim, device) ? kNc600Ok : kFailed;
}

SIM_EXPORT NC600_STATUS PRN_InitPrinterMemory(int device)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_InitPrinterMemory")) return status;
    return Find(sim, device) ? kNc600Ok : kFailed;
}

SIM_EXPORT NC600_STATUS PRN_SetPaperInfo(int device, NC600_PAPER_INFO paper)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // Byte 14 is the one value the driver may choose, so it goes into the log.
    const BYTE* p = paper.bytes;
    if (const NC600_STATUS status = Enter(sim, "PRN_SetPaperInfo", std::to_string(p[14]))) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    // The bytes the driver writes, then the ones it must leave as received.
    const BYTE expected[20] = {0,
                               1,
                               0,
                               SettingByte(kNc600PaperOffset + 3),
                               0,
                               0,
                               0,
                               0,
                               0,
                               SettingByte(kNc600PaperOffset + 9),
                               BYTE(kPageHeight & 0xFF),
                               BYTE(kPageHeight >> 8),
                               1,
                               1,
                               p[14],
                               SettingByte(kNc600PaperOffset + 15),
                               0,
                               0,
                               0,
                               0};
    // The expected block takes byte 14 from the driver's own, so the comparison cannot fail there
    // and its range, 1 or 2, is checked separately. Bytes 10 and 11 hold the page height with the
    // low byte first: 2142 is 0x085E, so 5E 08. Bytes 3, 9 and 15 must still carry the pattern.
    if (std::memcmp(p, expected, sizeof expected) != 0 || (p[14] != 1 && p[14] != 2))
        return Violation(sim, "paper part");
    open->paper = true;
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_SetCopies(int device, BYTE copies)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_SetCopies", std::to_string(copies))) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    if (copies == 0) return Violation(sim, "no copies");
    open->copies = copies;
    open->copiesSet = true;
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_SetColorInfo(int device, NC600_COLOR_INFO color)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_SetColorInfo")) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    // The part must be all zeros; the first other byte refuses it.
    for (BYTE b : color.bytes)
        if (b) return Violation(sim, "colour part");
    open->color = true;
    return kNc600Ok;
}

#ifndef SIM_WITHOUT_SET_IMAGE_INFO
// With SIM_WITHOUT_SET_IMAGE_INFO defined, the library is built without this entry point, and a
// lookup of the name fails.
SIM_EXPORT NC600_STATUS PRN_SetImageInfo(int device, NC600_IMAGE_INFO image)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status =
            Enter(sim, "PRN_SetImageInfo",
                  std::to_string(image.height) + " " + std::to_string(image.width) + " " +
                      std::to_string(image.verticalOffset) + " " + std::to_string(image.horizontalOffset) +
                      " " + std::to_string(image.reserved)))
        return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    // Size plus the offset on both sides may pass the page by one, which leaves room for an offset
    // rounded up. A width of 1499 leaves 1 to share; an offset of 1 gives 1501, which is still
    // taken.
    if (image.width < 1 || image.height < 1 || image.verticalOffset < 0 || image.horizontalOffset < 0 ||
        image.reserved != 0 || image.width + 2 * image.horizontalOffset > kPageWidth + 1 ||
        image.height + 2 * image.verticalOffset > kPageHeight + 1)
        return Violation(sim, "image part");
    open->image = image;
    open->imageSet = true;
    return kNc600Ok;
}
#endif

SIM_EXPORT NC600_STATUS PRN_SendPrintSetting(int device)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_SendPrintSetting")) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    // The four parts may come in any order, but none may be left out.
    if (!open->paper || !open->copiesSet || !open->color || !open->imageSet)
        return Violation(sim, "settings sent before they were set");
    open->sent = true;
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_SendImageAndPrintEx(int device, const BITMAPINFOHEADER* header, const void* bits,
                                                NC600_CALLBACK callback)
{
    // Events and mode are kept outside the locked block, so the synchronous callbacks can run
    // after the lock is released.
    std::vector<Event> events;
    int mode;
    {
        Library& sim = Sim();
        std::lock_guard lock(sim.lock);
        if (const NC600_STATUS status = Enter(sim, "PRN_SendImageAndPrintEx")) return status;
        Open* open = Find(sim, device);
        if (!open) return kFailed;
        if (!open->sent) return Violation(sim, "picture before the settings");
        // The picture must have exactly the size announced in the image part. That size is at
        // least 1 x 1, so a negative height, meaning rows from the top down, is refused too.
        if (!header || !bits || !callback || header->biSize != sizeof(BITMAPINFOHEADER) ||
            header->biWidth != open->image.width || header->biHeight != open->image.height ||
            header->biBitCount != 24 || header->biCompression != BI_RGB || header->biPlanes != 1)
            return Violation(sim, "bitmap header");
        // Every byte of the rows must be readable: the sanitizer catches a short buffer here.
        const std::size_t stride = (std::size_t(header->biWidth) * 3 + 3) & ~std::size_t(3);
        // Volatile, so that the compiler cannot drop reads whose result nobody uses.
        volatile BYTE sum = 0;
        const BYTE* from = static_cast<const BYTE*>(bits);
        // Samples every 997th byte to stay quick; the last byte, which the steps would mostly
        // miss, is read separately below. Rows are padded to 4 bytes: 1499 pixels take 4497 bytes
        // and a stride of 4500.
        for (std::size_t i = 0; i < stride * std::size_t(header->biHeight); i += 997)
            sum = BYTE(sum + from[i]);
        sum = BYTE(sum + from[stride * std::size_t(header->biHeight) - 1]);
        sim.lastWidth = header->biWidth;
        sim.lastHeight = header->biHeight;

        // With a limit of 2, a pass of 5 copies prints 2 and reports 2 as done, leaving the driver
        // to ask for the rest. A limit above the count changes nothing.
        const int copies = sim.passLimit ? std::clamp(sim.passLimit, 0, open->copies) : open->copies;
        int printed = 0;
        bool failed = false;
        // An error ends the pass without a done event. With the error at copy 2 of 3, the driver
        // gets progress 1 and then the error, and one copy counts as printed.
        for (int copy = 1; copy <= copies && !failed; ++copy) {
            failed = copy == sim.errorAt;
            events.push_back(failed ? Event{kNc600Error, sim.errorStatus} : Event{kNc600Progress, ++printed});
        }
        if (!failed) events.push_back({kNc600Done, printed});
        // The error serves one pass, even when that pass was too short to reach it.
        sim.errorAt = 0;
        mode = sim.completion;
        // In the never mode the call still succeeds, but no event is delivered and no copy
        // counted.
        if (mode != SIM_COMPLETE_NEVER) sim.copiesPrinted += printed;
        // The thread gets its own copies of the events and does not take the lock, so it can be
        // started here while the lock is held.
        if (mode == SIM_COMPLETE_THREAD) sim.threads.emplace_back(Deliver, device, events, callback);
        if (mode == SIM_COMPLETE_AFTER_CLOSE) {
            open->heldUntilClose = events;
            open->callback = callback;
        }
    }
    // The lock is free by now, so a callback may close the printer or start another call without
    // blocking itself.
    if (mode == SIM_COMPLETE_SYNC)
        for (const Event& event : events)
            callback(device, event.kind, event.value);
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_ClosePrinter(int device)
{
    Library& sim = Sim();
    std::unique_lock lock(sim.lock);
    // A scripted failure leaves the number open and its held events in place.
    if (const NC600_STATUS status = Enter(sim, "PRN_ClosePrinter")) return status;
    Open* open = Find(sim, device);
    if (!open) return kFailed;
    // Events and callback are taken out first, because erasing the entry destroys them.
    std::vector<Event> late = std::move(open->heldUntilClose);
    const NC600_CALLBACK callback = open->callback;
    sim.open.erase(device);
    // The callbacks below may enter the library again, which would block if the lock were still
    // held.
    lock.unlock();
    // The word of a pass the driver has closed, before the close returns: the driver must not take it.
    for (const Event& event : late)
        callback(device, event.kind, event.value);
    return kNc600Ok;
}

SIM_EXPORT NC600_STATUS PRN_FinishPrinter()
{
    // Joined before the lock is taken, and even when this step is scripted to fail. It must not be
    // called from a callback on one of these threads, which would then wait for itself.
    for (std::thread& thread : TakeThreads(Sim()))
        thread.join();
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    if (const NC600_STATUS status = Enter(sim, "PRN_FinishPrinter")) return status;
    sim.initialised = false;
    return kNc600Ok;
}

// The entry points the station binds and never calls.
#define SIM_UNUSED(name)                                                                                     \
    SIM_EXPORT NC600_STATUS name()                                                                           \
    {                                                                                                        \
        return kNotSimulated;                                                                                \
    }
// The stubs are neither logged nor scripted. They declare no parameters, which does not hinder the
// lookup because a C name carries no signature.
SIM_UNUSED(PRN_SetPrintSettingAll)
SIM_UNUSED(PRN_SetPaperPreFeed)
SIM_UNUSED(PRN_SendLUTData)
SIM_UNUSED(PRN_SendLUTDataEx)
SIM_UNUSED(PRN_SetInitialColor)
SIM_UNUSED(PRN_GetPaperBoxNumber)
SIM_UNUSED(PRN_GetPaperBoxInfo)
SIM_UNUSED(PRN_SetPaperBox)
SIM_UNUSED(PRN_SetPackagePrintFlag)
SIM_UNUSED(PRN_GetPackagePrintFlag)
SIM_UNUSED(PRN_RotateImage)
SIM_UNUSED(PRN_RotateImageEx)
SIM_UNUSED(PRN_SendImage)
SIM_UNUSED(PRN_SendImageEx)
SIM_UNUSED(PRN_SendImageAndPrint)
SIM_UNUSED(PRN_StartPrint)
SIM_UNUSED(PRN_StartPrintAndCheckPrintEnd)
SIM_UNUSED(PRN_CheckPrintEnd)
SIM_UNUSED(PRN_CheckPrinterStatus)
SIM_UNUSED(PRN_CheckPaper)
SIM_UNUSED(PRN_CancelPrint)
SIM_UNUSED(PRN_ReceiveErrorInfo)
SIM_UNUSED(PRN_ReceivePrintData)
SIM_UNUSED(PRN_ReceiveVerInfo)
SIM_UNUSED(PRN_ResetPrintData)
SIM_UNUSED(PRN_GetDetailPrinterStatus)
SIM_UNUSED(PRN_ReceivePartsInfo)
SIM_UNUSED(PRN_UpdatePartsInfo)
SIM_UNUSED(PRN_SetPaperBoxInfo)
SIM_UNUSED(PRN_SetImageProcessFlag)
SIM_UNUSED(PRN_GetDetailError)

SIM_EXPORT void SIM_WaitIdle()
{
    // On return, the threads started so far have delivered all their events. Not for use inside a
    // threaded callback, which would join its own thread.
    for (std::thread& thread : TakeThreads(Sim()))
        thread.join();
}

SIM_EXPORT void SIM_Reset()
{
    // Comes first, so that no callback of an earlier test arrives after the state is cleared.
    SIM_WaitIdle();
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    sim.initialised = false;
    sim.devices.clear();
    sim.open.clear();
    sim.completion = SIM_COMPLETE_THREAD;
    sim.passLimit = 0;
    sim.errorAt = sim.errorStatus = 0;
    sim.failing.clear();
    sim.log.clear();
    sim.violations.clear();
    sim.copiesPrinted = 0;
    sim.lastWidth = sim.lastHeight = 0;
}

SIM_EXPORT void SIM_AddDevice(const char* vendor, const char* model, BYTE adapter, BYTE target, BYTE third)
{
    Device device;
    // 8 bytes of vendor and 21 of model start as blanks; the names are copied over them without a
    // terminator and cut when longer. The address bytes are set afterwards.
    std::memset(device.record.bytes, ' ', 29);
    std::memcpy(device.record.bytes, vendor, std::min<std::size_t>(8, std::strlen(vendor)));
    std::memcpy(device.record.bytes + 8, model, std::min<std::size_t>(21, std::strlen(model)));
    device.record.bytes[kNc600DeviceAdapter] = adapter;
    device.record.bytes[kNc600DeviceTarget] = target;
    device.record.bytes[kNc600DeviceThird] = third;
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    sim.devices.push_back(device);
}

SIM_EXPORT void SIM_SetCompletion(int mode)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // Read when a picture is sent, so passes already started keep the mode they had.
    sim.completion = mode;
}

SIM_EXPORT void SIM_SetPassLimit(int copies)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    sim.passLimit = copies;
}

SIM_EXPORT void SIM_SetCallbackError(int atCopy, int status)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    sim.errorAt = atCopy;
    sim.errorStatus = status;
}

SIM_EXPORT void SIM_FailStep(const char* name, int calls, BYTE status)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // Replaces an earlier script for the same name. The name must be spelled as the entry point
    // logs itself, or the script never applies.
    sim.failing[name] = {calls, status};
}

SIM_EXPORT int SIM_LogSize()
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    return int(sim.log.size());
}

SIM_EXPORT const char* SIM_LogEntry(int index)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // The pointer may go stale with the next logged call or a reset, so copy the text before
    // calling again. An index outside the log throws std::out_of_range.
    return sim.log.at(index).c_str();
}

SIM_EXPORT int SIM_ViolationCount()
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    return int(sim.violations.size());
}

SIM_EXPORT const char* SIM_Violation(int index)
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // As with the log, the text must be copied before the next violation or reset.
    return sim.violations.at(index).c_str();
}

SIM_EXPORT int SIM_CopiesPrinted()
{
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    // Summed over all passes and devices since the last reset.
    return sim.copiesPrinted;
}

SIM_EXPORT void SIM_LastPicture(int* width, int* height)
{
    // 0 x 0 until a picture is accepted. The size is noted before the copies are run, so it is
    // also there for a pass that ends in an error.
    Library& sim = Sim();
    std::lock_guard lock(sim.lock);
    *width = sim.lastWidth;
    *height = sim.lastHeight;
}
