// The three ways any thread has to ask the operator something: a kiosk message box, the event selector and
// the spooler window.
#include "platform/ui/CrossThreadSend.h"
#include "station/MainSheet.h"
#include "station/dialogs/EventSelectDlg.h"
#include "station/dialogs/MessageBoxDlg.h"
#include "station/dialogs/SpoolerWindow.h"

int CMainSheet::Request(const std::function<int()>& handler)
{
    // The user-interface thread takes no lock and never waits behind a worker that waits for it.
    if (std::this_thread::get_id() == m_pUiThread.load()) return handler();

    // Counted from before the lock until after it is released: the sheet's end waits for the count.
    struct InFlight
    {
        explicit InFlight(CMainSheet& sheet) : m_sheet(sheet)
        {
            std::lock_guard lock(m_sheet.m_inFlightLock);
            ++m_sheet.m_nInFlight;
        }
        ~InFlight()
        {
            std::lock_guard lock(m_sheet.m_inFlightLock);
            --m_sheet.m_nInFlight;
            m_sheet.m_inFlightLeft.notify_all();
        }
        CMainSheet& m_sheet;
    } inFlight(*this);
    CSingleLock oneAtATime(m_csUi);
    int result = 0;
    if (!m_requests->Send([&] { result = handler(); })) return 0;
    return result;
}

int CMainSheet::ShowMessageBox(const std::string& title, const std::string& message, DWORD type, LONG timeout)
{
    MessageBoxRequest block{title, message, type, timeout};
    return Request([&] { return OnShowMessageBox(&block); });
}

int CMainSheet::ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                                  std::string& operatorName, DWORD flags)
{
    EventSelectorRequest block{title, message, event, operatorName, flags};
    const int result = Request([&] { return OnShowEventSelector(&block); });
    event = block.event;
    operatorName = block.operatorName;
    return result;
}

int CMainSheet::ShowSpooler(const std::string& message, const std::optional<std::string>& detail, DWORD flags)
{
    SpoolerRequest block{message, detail, flags};
    return Request([&] { return OnShowSpooler(&block); });
}

int CMainSheet::OnShowMessageBox(MessageBoxRequest* block)
{
    if (!block) return 2;
    CMessageBoxDlg box(this);
    box.SetTitle(block->title);
    box.SetMessage(block->message);
    box.SetType(block->type);
    box.SetTimeout(block->timeout);
    return box.DoModal();
}

int CMainSheet::OnShowEventSelector(EventSelectorRequest* block)
{
    if (!block) return 2;
    CEventSelectDlg selector(this);
    selector.SetTitle(block->title);
    selector.SetMessage(block->message);
    selector.SetEvent(block->event);
    selector.SetOperator(block->operatorName);
    selector.SetFlags(block->flags);
    const int result = selector.DoModal();
    block->event = selector.GetEvent();
    block->operatorName = selector.GetOperator();
    return result;
}

std::string CMainSheet::JoinSpoolerText(const SpoolerRequest& block)
{
    if (!block.detail) return block.message;
    return block.message + (block.detail->empty() ? "" : "\n") + *block.detail;
}

int CMainSheet::OnShowSpooler(SpoolerRequest* block)
{
    if (!block) return 2;
    // A window of its own for every call: a printer's question may come while the operator has one open.
    SpoolerWindow window(m_spoolerDlg, this);
    return window.ShowSpooler(JoinSpoolerText(*block), block->flags);
}
