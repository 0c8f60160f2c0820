#include "platform/ui/CrossThreadSend.h"
#include "platform/win/InstanceLock.h"
#include "platform/win/ProfileStore.h"
#include "station/PhotoStationApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    fp::ui::BindUiThread();

    StationPlatform platform;
    platform.runtimeFolder = CInstanceLock::DefaultFolder();
    CPhotoStationApp app(CProfileStore::DefaultPath("fotopiazza"), std::move(platform));
    const int code = app.Run();

    fp::ui::ReleaseUiThread();
    return code;
}
