// The search page's idle slide show on the customer display and the searches it sends to the video walls.
#include "sharing/RemoteSlideShowClient.h"
#include "sharing/SlideShowWnd.h"
#include "station/MainSheet.h"
#include "station/PhotoStationApp.h"
#include "station/pages/SearchPage.h"

namespace {

const char kSlideShow[] = "SlideShow Setting";
const char kVideoWall[] = "VideoWall Setting";
constexpr int kIdleDelay = 15000;

// Stops the show, gives it the filter's photos, all of them, and starts it at once.
void ShowSearch(CSlideShowWnd& show, const std::string& filter)
{
    show.Stop();
    show.LoadPhotos(filter, -1);
    show.Start(0);
}

} // namespace

void CSearchPage::CreateSlideShow()
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || !sheet->m_displayCustomer.IsAttached()) return;
    CPhotoStationApp* app = GetApp();
    auto show = std::make_unique<CSlideShowWnd>();
    if (!show->Create(this, app->GetSettingInt(kSlideShow, "Rows", 1),
                      app->GetSettingInt(kSlideShow, "Colums", 1), &sheet->m_displayCustomer, 1, m_preview))
        return;
    show->SetDelay(app->GetSettingInt(kSlideShow, "Delay", 1500));
    show->LoadPhotos("", 100);
    m_slideShow = std::move(show);
}

void CSearchPage::RestartSlideShow()
{
    if (m_slideShow) m_slideShow->Start(kIdleDelay);
}

// The running show has painted over the thumbnails on the display: they come back with the wait.
void CSearchPage::RestartRunningSlideShow()
{
    if (!m_slideShow || m_slideShow->GetState() != SlideShowRunning) return;
    RestartSlideShow();
    ShowThumbnails();
}

void CSearchPage::StopSlideShow()
{
    if (m_slideShow) m_slideShow->Stop();
}

void CSearchPage::OnVideoWall(Qt::KeyboardModifiers modifiers)
{
    const bool local = modifiers & Qt::ControlModifier;
    const bool walls = modifiers & Qt::ShiftModifier;
    if (!local && !walls) return;
    std::string filter;
    std::string photoNumber;
    if (!BuildFilter(filter, photoNumber)) return;
    // 1. The search on the customer display.
    if (local && m_slideShow) ShowSearch(*m_slideShow, filter);
    // 2. And on the first wall.
    CMainSheet* sheet = GetMainSheet();
    if (walls && sheet && !sheet->m_walls.empty()) ShowSearch(*sheet->m_walls.front(), filter);
    // And on the remote wall, whose failure the operator is not shown.
    if (walls) {
        const std::string remote = GetApp()->GetSettingString(kProgramSetting, kRemoteVideoWallName, "");
        if (!remote.empty()) CRemoteSlideShowClient().SendFilter(filter, -1, remote);
    }
}

void CSearchPage::ShowOnVideoWall(int n)
{
    CMainSheet* sheet = GetMainSheet();
    if (!sheet || !GetApp()->GetSettingInt(kVideoWall, "Multi Search", 0)) return;
    if (n < 0 || n >= static_cast<int>(sheet->m_walls.size())) return;
    std::string filter;
    std::string photoNumber;
    if (!BuildFilter(filter, photoNumber)) return;
    ShowSearch(*sheet->m_walls[static_cast<size_t>(n)], filter);
}
