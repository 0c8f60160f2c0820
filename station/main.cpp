#include "station/PhotoStationApp.h"

#include "platform/win/ProfileStore.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    CPhotoStationApp app(CProfileStore::DefaultPath("fotopiazza"));
    app.LoadSettings();
    return 0;
}
