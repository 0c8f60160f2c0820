/*
 * Shows a message and, on demand, the station's print queue and the printers, while the spooler is
 * held. ShowSpooler reports the window to the spooler, stores the text and flags of the call and
 * runs the modal loop, in which OnInitDialog fills the controls from that state. The queue
 * commands change the table by job id, then FillJobList reads the table again, so the list is only
 * a view of it. While the details are open a timer repeats that reading and restores the selection
 * by id. Windows open at once share the count s_nShown, which decides when the colours go back.
 */
#include "station/dialogs/SpoolerWindow.h"
#include "resources/templates/SpoolerIds.h"

#include "archive/DatabaseAccess.h"
#include "archive/SpoolerSet.h"
#include "printing/MediaCode.h"
#include "printing/SpoolerDlg.h"
#include "resources/StringTable.h"
#include "station/PhotoStationApp.h"
#include "station/controls/ImageHolder.h"
#include "station/controls/MyListCtrl.h"
#include "station/dialogs/DialogBuilder.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <set>
#include <vector>

namespace {

using namespace SpoolerIds;

// Bits of the flags given to ShowSpooler: the first replaces the captions of the two answer
// buttons, the second opens the window with the queue already visible.
constexpr DWORD FlagYesNo = 0x04;
constexpr DWORD FlagDetails = 0x10;
// Stands in for the preview's width when that control is missing, and is also passed to Render as
// the load size.
constexpr int PreviewLoadSide = 256;
// What the queue table reads as "toggle" for the state and for the priority.
constexpr LONG TogglePause = 0;
constexpr LONG TogglePriority = 1;
// The run event is looked at again this often, at most this many times.
constexpr unsigned RecheckMs = 500;
constexpr int MaxRechecks = 4;

const char kProgramLower[] = "Program setting";

struct Column
{
    const char* title;
    int width;
    Qt::Alignment alignment;
};

// The order must match the texts FillJobList passes to AddLine, which are placed by position.
constexpr Column JobColumns[] = {
    {"Idx", 40, Qt::AlignRight},     {"Copie", 40, Qt::AlignRight}, {"Carta", 75, Qt::AlignHCenter},
    {"Priorità", 55, Qt::AlignLeft}, {"Stato", 65, Qt::AlignLeft},  {"Id", 35, Qt::AlignLeft},
};
constexpr Column PrinterColumns[] = {
    {"Ind", 40, Qt::AlignHCenter},
    {"Nome Stamapante", 300, Qt::AlignLeft},
    {"Carta", 70, Qt::AlignHCenter},
};

template <std::size_t N> void SetColumns(CMyListCtrl& list, const Column (&columns)[N])
{
    QStringList titles;
    for (const Column& c : columns)
        titles << QString::fromUtf8(c.title);
    list.setHeaderLabels(titles);
    for (std::size_t i = 0; i < N; ++i) {
        list.setColumnWidth(static_cast<int>(i), columns[i].width);
        list.headerItem()->setTextAlignment(static_cast<int>(i), columns[i].alignment | Qt::AlignVCenter);
    }
}

// The new line belongs to the list from its construction. Alignment is set per line because the
// header's alignment does not reach the cells.
template <std::size_t N>
QTreeWidgetItem* AddLine(CMyListCtrl& list, const Column (&columns)[N], const QStringList& texts)
{
    auto* line = new QTreeWidgetItem(&list, texts);
    for (std::size_t i = 0; i < N; ++i)
        line->setTextAlignment(static_cast<int>(i), columns[i].alignment | Qt::AlignVCenter);
    return line;
}

// 64 bytes hold two longs of 20 characters each with the brackets and separator used here.
std::string Printf(const char* format, long a, long b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The names of the papers whose bits are set, each followed by ",", then " Split" for a half-sheet job.
std::string PaperText(DWORD mask)
{
    std::string text;
    // The paper is a mask here, bit n for paper code n, unlike the single code StoryCodeLabel
    // reads. 0x80000006 gives the names of papers 1 and 2, each with its comma, then " Split".
    for (int code = 1; code <= 16; ++code)
        if (mask & (1u << code)) text += std::string(PaperNames[code]) + ",";
    if (mask & (1u << 31)) text += " Split";
    return text;
}

std::string PriorityText(LONG priority)
{
    if (priority == kPriorityHigh) return LoadStringResource(111);
    if (priority == kPriorityNormal) return LoadStringResource(110);
    return "Sconosciuta";
}

std::string StateText(LONG state)
{
    switch (state) {
    case kJobQueued:
        return LoadStringResource(112);
    case kJobPrinting:
        return LoadStringResource(113);
    case kJobPaused:
        return LoadStringResource(114);
    default:
        return "";
    }
}

// A carriage return before every line feed, as the edit control shows line ends.
std::string WithCarriageReturns(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // "a\nb" becomes "a\r\nb". A carriage return already there is not looked for, so the input
        // should have bare line feeds.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

SpoolerWindow::SpoolerWindow(CSpoolerDlg& spooler, QWidget* parent) : CDialog(parent), m_spooler(spooler)
{
    DialogBuilder builder;
    CImageHolder::SubstituteIn(builder);
    // As with the image holder, the list substitutions must precede Build, or the lookups below
    // would not find controls of these types.
    builder.Substitute(JobsId,
                       [](const fp::res::ControlTemplate&, QWidget* p) { return new CMyListCtrl(p); });
    builder.Substitute(PrintersId,
                       [](const fp::res::ControlTemplate&, QWidget* p) { return new CMyListCtrl(p); });
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(TemplateId))
        builder.Build(*form, *this);
    m_listJobs = GetDlgItem<CMyListCtrl>(JobsId);
    m_listPrinters = GetDlgItem<CMyListCtrl>(PrintersId);
    m_preview = GetDlgItem<CImageHolder>(PreviewId);
    m_editText = GetDlgItem<QPlainTextEdit>(TextId);
    m_editPrinters = GetDlgItem<QLineEdit>(PrinterCountId);
    m_checkDetails = GetDlgItem<QPushButton>(DetailsId);
    m_checkInfo = GetDlgItem<QPushButton>(InfoId);
    for (CMyListCtrl* list : {m_listJobs, m_listPrinters})
        if (list) list->setSelectionMode(QAbstractItemView::ExtendedSelection);

    if (m_listJobs)
        connect(m_listJobs, &QTreeWidget::itemSelectionChanged, this, &SpoolerWindow::OnSelChangeJobs);
    const std::pair<int, void (SpoolerWindow::*)()> buttons[] = {{DeleteId, &SpoolerWindow::OnDelete},
                                                                 {PauseId, &SpoolerWindow::OnPause},
                                                                 {PriorityId, &SpoolerWindow::OnPriority},
                                                                 {DetailsId, &SpoolerWindow::OnDetails},
                                                                 {InfoId, &SpoolerWindow::OnInfo}};
    // A button missing from the template is skipped, leaving the others connected.
    for (auto [id, handler] : buttons)
        if (auto* button = GetDlgItem<QPushButton>(id)) connect(button, &QPushButton::clicked, this, handler);
}

SpoolerWindow::~SpoolerWindow() = default;

int SpoolerWindow::ShowSpooler(const std::string& text, DWORD flags)
{
    // The first window open holds the spooler; the last one to close lets it go on.
    m_spooler.WindowOpened();
    // The object can be shown again, so each call resets the selection, text and details. m_bInfo
    // is not reset: the printer part comes back as the operator left it.
    m_nSelected = -1;
    m_strText = WithCarriageReturns(text);
    m_nFlags = flags;
    m_bDetails = (flags & FlagDetails) != 0;
    const int result = DoModal();
    // Must match the WindowOpened above once per call, as the spooler goes on only after the last
    // window has closed.
    m_spooler.WindowClosed();
    return result;
}

BOOL SpoolerWindow::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Records that this window is counted in s_nShown, so that done() takes it off exactly once.
    m_bShown = TRUE;
    ++s_nShown;
    if (CPhotoStationApp* app = GetApp()) app->SetDialogColors(RGB(114, 200, 146), RGB(5, 0, 197));

    // The controls take the state of this call.
    m_nPrinters = m_spooler.m_nPrinters;
    // Qt ends lines with a bare line feed, so the carriage returns added by ShowSpooler are taken
    // out for display.
    if (m_editText) m_editText->setPlainText(Q(m_strText).remove('\r'));
    if (m_editPrinters) m_editPrinters->setText(QString::number(m_nPrinters));
    if (m_checkDetails) m_checkDetails->setChecked(m_bDetails);
    if (m_checkInfo) m_checkInfo->setChecked(m_bInfo);

    // The run event stays closed while any window is open; what opened it meanwhile is given a moment to
    // pass, never more than a few looks.
    m_spooler.PauseSpooler();
    // Tested before the first sleep, so an event already closed costs no wait. At worst 4 looks of
    // 500 ms hold this thread for 2 seconds, and the window then opens anyway.
    for (int look = 0; look < MaxRechecks && m_spooler.m_hRunEvent.IsSet(); ++look) {
        QThread::msleep(RecheckMs);
        m_spooler.PauseSpooler();
    }

    if (m_nFlags & FlagYesNo) {
        // 1 and 2 are IDOK and IDCANCEL. Only the captions change, not the ids.
        if (auto* yes = GetDlgItem<QPushButton>(1)) yes->setText(Q(LoadStringResource(107)));
        if (auto* no = GetDlgItem<QPushButton>(2)) no->setText(Q(LoadStringResource(108)));
    }
    FillColumns();
    FillJobList();
    SizeToState();
    FillPrinterList();
    // The timer runs only while the queue is visible; OnDetails starts and stops it later.
    if (m_bDetails) m_timer.Start(m_nRefreshMs, [this] { OnTimer(); });
    return TRUE;
}

void SpoolerWindow::done(int result)
{
    // Stopped first, so that no refresh runs on a window that is closing.
    m_timer.Stop();
    // Every dialog paints in the colours of the moment: a window still open under this one keeps them.
    if (m_bShown && --s_nShown == 0)
        if (CPhotoStationApp* app = GetApp()) app->SetDialogColors(RGB(0, 0, 0), RGB(255, 255, 255));
    // Cleared so that another call of done() cannot lower the shared count again.
    m_bShown = FALSE;
    CDialog::done(result);
}

void SpoolerWindow::FillColumns()
{
    if (m_listJobs) SetColumns(*m_listJobs, JobColumns);
    if (m_listPrinters) SetColumns(*m_listPrinters, PrinterColumns);
}

void SpoolerWindow::SizeToState()
{
    // Three sizes: the message alone, with the queue, and with the printers too. m_bInfo has no
    // effect here while the details are closed.
    SizeToMarker(!m_bDetails ? MarkerMessage : m_bInfo ? MarkerPrinters : MarkerQueue);
}

void SpoolerWindow::SizeToMarker(int markerId)
{
    QWidget* marker = GetDlgItem(markerId);
    if (!marker) return;
    // The marker's lower right corner becomes the window's size: one at (400, 300) of 10 by 8
    // gives 410 by 308. Controls beyond it are cut off, not hidden.
    const QRect ends = marker->geometry();
    setFixedSize(ends.x() + ends.width(), ends.y() + ends.height());

    CPhotoStationApp* app = GetApp();
    if (app && app->GetSettingInt(kProgramLower, "Virtual Desktop", 0)) {
        // Centres within the configured width instead of the whole desktop: with 1024 and a window
        // 600 wide, x is 212. The height is that of all screens together, or 768 without a screen.
        const int desiredWidth = app->GetSettingInt(kProgramLower, "Desired Width", 1024);
        QScreen* screen = QGuiApplication::primaryScreen();
        const int desktopHeight = screen ? screen->virtualGeometry().height() : 768;
        move((desiredWidth - width()) / 2, (desktopHeight - height()) / 2);
        return;
    }
    CenterWindow();
}

void SpoolerWindow::FillJobList()
{
    // Line numbers mean nothing after a refill, so the remembered one is dropped; OnDelete saves
    // it beforehand.
    m_nSelected = -1;
    if (!m_listJobs) return;
    CSpoolerSet set;
    set.m_strFilter = CSpoolerSet::StationFilter();
    set.m_strSort = "[ID]";
    m_listJobs->clear();
    // A database error leaves the list as filled so far.
    RunDbOperation(set, [&] {
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            QTreeWidgetItem* line = AddLine(
                *m_listJobs, JobColumns,
                {Q(Printf("%ld/%ld", set.m_RULLINO, set.m_CONTATORE)), QString::number(set.m_NUMERO_COPIE),
                 Q(PaperText(static_cast<DWORD>(set.m_FORMATO_CARTA))), Q(PriorityText(set.m_PRIORITA)),
                 Q(StateText(set.m_STATO)), QString::number(set.m_SPOOLERID)});
            // The hidden key is m_ID, which the commands use, while the "Id" column shows
            // m_SPOOLERID. JobIdOf must read this same role and column.
            line->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(set.m_ID));
        }
        set.Close();
    });
}

void SpoolerWindow::FillPrinterList()
{
    if (!m_listPrinters) return;
    m_listPrinters->clear();
    // The pool's copies: the printers themselves may go while the window reads.
    for (int i = 0; i < m_nPrinters; ++i) {
        PrinterInfo info;
        // A printer that can no longer be had is skipped, so the list can be shorter than the
        // count shown.
        if (!m_spooler.m_printerPool.GetPrinter(i, info)) continue;
        // A media code outside 1 to 16 leaves the paper cell blank instead of indexing PaperNames
        // with it.
        const int code = static_cast<int>(info.nMediaCode);
        AddLine(*m_listPrinters, PrinterColumns,
                {Q(Printf("[%ld:%ld]", info.nAdapter, info.nTarget)), Q(info.strName),
                 code >= 1 && code <= 16 ? QString::fromUtf8(PaperNames[code]) : QString()});
    }
}

// Gives -1 when there is no list or no such line.
long SpoolerWindow::JobIdOf(int line) const
{
    const QTreeWidgetItem* item = m_listJobs ? m_listJobs->topLevelItem(line) : nullptr;
    return item ? static_cast<long>(item->data(0, Qt::UserRole).toLongLong()) : -1;
}

// Collects the ids before anything is changed, so the commands do not depend on line positions
// while they work.
std::vector<long> SpoolerWindow::SelectedJobIds() const
{
    std::vector<long> ids;
    for (int line = m_listJobs->GetNextSelectedItem(-1); line != -1;
         line = m_listJobs->GetNextSelectedItem(line))
        ids.push_back(JobIdOf(line));
    return ids;
}

void SpoolerWindow::OnSelChangeJobs()
{
    const int first = m_listJobs->GetNextSelectedItem(-1);
    // Losing the selection changes nothing: the last photo stays in the preview.
    if (first == -1) return;
    m_nSelected = first;
    ShowSelectedPhoto();
}

void SpoolerWindow::ShowSelectedPhoto()
{
    if (m_nSelected < 0 || !m_listJobs || !m_listJobs->IsValidIndex(m_nSelected)) return;
    CSpoolItem item;
    CSpoolerSet().LoadJob(JobIdOf(m_nSelected), item);
    // The control was given the address of m_imgPreview, so it must let go before the image is
    // destroyed.
    if (m_preview) m_preview->SetImage(nullptr);
    m_imgPreview.Destroy();
    // A job deleted meanwhile has no photo: the preview stays empty.
    if (item.m_strPath.empty()) return;
    // Rendered to the width of the preview control. The control gets the image back only after
    // this is done.
    item.Render(m_preview ? m_preview->width() : PreviewLoadSide, m_imgPreview, PreviewLoadSide);
    if (m_preview) m_preview->SetImage(&m_imgPreview);
}

void SpoolerWindow::OnDelete()
{
    for (long id : SelectedJobIds())
        CSpoolerSet().DeleteJob(id);
    if (m_preview) m_preview->SetImage(nullptr);
    // Saved here because FillJobList sets m_nSelected to -1.
    const int shown = m_nSelected;
    FillJobList();
    const int count = m_listJobs->topLevelItemCount();
    m_nSelected = shown - 1 >= count ? count - 1 : shown - 1;
    ShowSelectedPhoto();
}

void SpoolerWindow::OnPause()
{
    // Each selected job gets its own call. The refill makes new lines, so the selection is lost
    // here, while OnTimer restores it.
    for (long id : SelectedJobIds())
        CSpoolerSet().SetJobPaused(id, TogglePause);
    FillJobList();
}

void SpoolerWindow::OnPriority()
{
    for (long id : SelectedJobIds())
        CSpoolerSet().SetJobPriority(id, TogglePriority);
    FillJobList();
}

void SpoolerWindow::OnDetails()
{
    // Opening the details does not read the queue at once: the list shows its last reading until
    // the first tick.
    m_bDetails = m_checkDetails && m_checkDetails->isChecked();
    if (m_bDetails)
        m_timer.Start(m_nRefreshMs, [this] { OnTimer(); });
    else
        m_timer.Stop();
    SizeToState();
}

void SpoolerWindow::OnInfo()
{
    m_bInfo = m_checkInfo && m_checkInfo->isChecked();
    SizeToMarker(m_bInfo ? MarkerPrinters : MarkerQueue);
}

void SpoolerWindow::OnTimer()
{
    const std::vector<long> ids = SelectedJobIds();
    const std::set<long> selected(ids.begin(), ids.end());
    FillJobList();
    for (int line = 0; line < m_listJobs->topLevelItemCount(); ++line)
        if (selected.count(JobIdOf(line))) m_listJobs->SelectItem(line);
}
