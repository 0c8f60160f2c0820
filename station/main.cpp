// The station's entry point: the toolkit first, then the one application object, built with the real services
// of this computer, and its run.
#include "imaging/IplErrorHandler.h"
#include "platform/display/CreateDisplayModes.h"
#include "platform/scsi/CreateScsiTransport.h"
#include "platform/share/DrivePaths.h"
#include "platform/shell/CreateCursorClip.h"
#include "platform/shell/CreatePowerControl.h"
#include "platform/shell/CreateShellLockBackend.h"
#include "platform/spool/CreatePrintSpool.h"
#include "platform/spool/SystemSpool.h"
#include "platform/twain/SaneSource.h"
#include "platform/twain/SourceManager.h"
#include "platform/ui/CrossThreadSend.h"
#include "platform/volume/SystemVolumes.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/ProfileStore.h"
#include "platform/x11/X11Display.h"
#include "printing/AspiLibrary.h"
#include "station/PhotoStationApp.h"

#include <QApplication>
#include <QScreen>

namespace {

StationPlatform RealPlatform()
{
    StationPlatform platform;
    const std::string x11 = fp::QtX11DisplayName();
    DisplayState screen;
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = {s->size().width(), s->size().height(), s->depth(), s->depth() <= 8};
    platform.displayModes = CreateDisplayModes(x11, screen);
    platform.power = CreatePowerControl();
    platform.cursorClip = CreateCursorClip(x11);
    platform.shell = CreateShellLockBackend(x11);
    platform.volumes = std::make_unique<SystemVolumes>(
        [](char letter) { return fp::MapDrivePath(std::string(1, letter) + ":\\"); });
    platform.runtimeFolder = InstanceLock::DefaultFolder();
    return platform;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    fp::ui::BindUiThread();
    InstallIplErrorHandler();

    int code;
    {
        // The SCSI printers' layer and the system printers' spooler live as long as the process.
        CAspiLibrary aspi(CreateScsiTransport());
        SystemSpool spool(CreatePrintSpool());
        // Scanners and cameras: the devices SANE finds.
        InstallTwainSourceManager(std::make_shared<TwainSourceManager>(ListSaneSources));
        CPhotoStationApp app(ProfileStore::DefaultPath("fotopiazza"), RealPlatform());
        code = app.Run();
        InstallTwainSourceManager(nullptr);
    }

    fp::ui::ReleaseUiThread();
    return code;
}
