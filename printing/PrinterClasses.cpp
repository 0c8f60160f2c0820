/*
 * Makes printer drivers from class names through one process-wide map of factories guarded by its
 * mutex. CreateObjectByName looks the name up, runs the factory and reports an unknown name or a
 * failed creation in a message box; RegisterPrinterClass changes the same map.
 */
#include "printing/PrinterClasses.h"

#include "platform/ui/MessageBox.h"
#include "printing/FujiNC600.h"
#include "printing/Kodak8650.h"
#include "printing/SonyUP.h"
#include "printing/WindowsPrt.h"
#include "resources/StringTable.h"

#include <exception>
#include <map>
#include <mutex>

namespace {

template <class Driver> std::unique_ptr<CSCSIPrt> Create()
{
    return std::make_unique<Driver>();
}

struct Registry
{
    std::mutex lock;
    std::map<std::string, PrinterFactory> classes{
        {"CSCSIPrt", &Create<CSCSIPrt>},       {"CKodak8650", &Create<CKodak8650>},
        {"CSonyUP", &Create<CSonyUP>},         {"CFujiNC600", &Create<CFujiNC600>},
        {"CWindowsPrt", &Create<CWindowsPrt>},
    };
};

Registry& Classes()
{
    // Built on first use, so a registration during static initialisation finds the map ready
    // whatever the order of the files.
    static Registry registry;
    return registry;
}

} // namespace

void RegisterPrinterClass(const std::string& className, PrinterFactory factory)
{
    Registry& registry = Classes();
    std::lock_guard lock(registry.lock);
    if (factory)
        registry.classes[className] = std::move(factory);
    else
        registry.classes.erase(className);
}

BOOL CreateObjectByName(const std::string& className, std::unique_ptr<CSCSIPrt>& object)
{
    // The caller's old object goes before the lookup, so each failure leaves null; the address
    // walk in DetectPrinters stops on that.
    object.reset();
    // The factory is copied out and run after the lock is released, so a slow one blocks no other
    // lookup and one that registers a class itself does not deadlock.
    PrinterFactory factory;
    {
        Registry& registry = Classes();
        std::lock_guard lock(registry.lock);
        const auto found = registry.classes.find(className);
        if (found != registry.classes.end()) factory = found->second;
    }
    if (!factory) {
        fp::ui::MessageBox("Configuration error: Cannot find runtime class '" + className +
                               "'. Please add the file with this class to the project or add "
                               "DECLARE_SERIAL/IMPLEMENT_SERIAL to the class",
                           kMessageTitle, MB_OK);
        return FALSE;
    }
    try {
        object = factory();
    } catch (const std::exception&) {
        object.reset();
    }
    if (!object) {
        fp::ui::MessageBox("Internal error: Cannot instantiate object for runtime class '" + className + "'",
                           kMessageTitle, MB_OK);
        return FALSE;
    }
    return TRUE;
}
