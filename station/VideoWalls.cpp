// The video walls: the displays beyond the customer's, each showing the archive as a slide show.
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"

namespace {
const char kProgramLower[] = "Program setting";
const char kVideoWall[] = "VideoWall Setting";
constexpr int kFirstWallDisplay = 2;
constexpr int kLastWallDisplay = 7;
} // namespace

// Strips 2 to n-1 of the virtual desktop, or displays 2 to 7 that take the wall mode; the number filled.
int CMainSheet::AttachWallDisplays()
{
    CPhotoStationApp* app = GetApp();
    for (CDisplayDC& display : m_displayWalls)
        display.UseDisplayModes(app->Platform().displayModes.get());
    int filled = 0;
    if (app->GetSettingInt(kProgramLower, "Virtual Desktop", 0)) {
        const int n = app->GetSettingInt(kProgramLower, "Num Display", 2);
        // There are eight wall displays, whatever the number of strips.
        for (int strip = 2; strip < n && filled < kMaxWallDisplays; ++strip)
            if (m_displayWalls[filled].CreateStrip(strip, n)) ++filled;
        return filled;
    }
    const int width = app->GetSettingInt(kVideoWall, "Desired Width", 1024);
    const int height = app->GetSettingInt(kVideoWall, "Desired Height", 768);
    // A display that refuses the three modes gives its slot to the next one, and keeps no window of ours.
    for (int n = kFirstWallDisplay; n <= kLastWallDisplay && filled < kMaxWallDisplays; ++n) {
        CDisplayDC& display = m_displayWalls[filled];
        if (!display.AttachDisplay(n)) continue;
        bool taken = false;
        for (int bits : {32, 24, 16})
            if (!taken) taken = display.SetDisplayMode(width, height, bits);
        if (taken)
            ++filled;
        else
            display.Detach();
    }
    return filled;
}

void CMainSheet::CreateVideoWalls()
{
    const int k = AttachWallDisplays();
    if (k == 0) return;
    CPhotoStationApp* app = GetApp();
    const int rows = app->GetSettingInt(kVideoWall, "Rows", 2);
    const int columns = app->GetSettingInt(kVideoWall, "Colums", 3);
    const int delay = app->GetSettingInt(kVideoWall, "Delay", 10000);
    auto add = [&](CDisplayDC* panels, int count) {
        auto wall = std::make_unique<CSlideShowWnd>();
        if (!wall->Create(this, rows, columns, panels, count, nullptr)) return;
        wall->SetDelay(delay);
        m_walls.push_back(std::move(wall));
    };
    if (app->GetSettingInt(kVideoWall, "Multi Search", 0)) {
        for (int i = 0; i < k; ++i)
            add(&m_displayWalls[i], 1);
    } else {
        add(m_displayWalls, k);
    }
}
