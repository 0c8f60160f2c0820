/*
 * Runs a backup or a restore as a fixed list of steps on one worker thread while the dialog goes
 * on serving events. Start marks the run and launches the thread; the steps report through calls
 * queued to the bar and the status line, because the worker must not touch the controls itself.
 * Clearing m_nRunning ends a run early, since the steps that have not begun then do nothing.
 * Completion, the stop button and closing all go through StopWorker, which joins the thread; until
 * that join IsWorking stays true and no new run starts.
 */
#include "station/dialogs/BackupDlg.h"

#include "platform/ui/MessageBox.h"
#include "platform/win/Files.h"
#include "resources/StringTable.h"
#include "resources/templates/BackupIds.h"
#include "station/PhotoStationApp.h"
#include "station/dialogs/DialogBuilder.h"
#include "station/dialogs/DirectoryPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <chrono>

namespace ids = BackupIds;

namespace {

const char kBackupSettings[] = "Backup Settings";
const char* const kResourceFolders[] = {"backgrnd", "frame", "icon", "layout", "text"};
// The database server's data files, and the embedded archive's database file.
const char* const kDatabaseFiles[] = {"data 2002*.*", "*.sqlite"};
// The event filter sees only what reaches this application, so the poll catches a Ctrl key pressed
// or released while another window has the focus.
constexpr int kCtrlPollMs = 100;

// The edits and browse buttons in the order of the fields, with the settings they hold.
struct FolderControl
{
    int edit;
    int browse;
    const char* key;
};
constexpr FolderControl kFolderControls[6] = {
    {ids::DatabaseFolder, ids::BrowseDatabaseFolder, "Database Path"},
    {ids::DatabaseDest, ids::BrowseDatabaseDest, "Dest Database Path"},
    {ids::ProgramFolder, ids::BrowseProgramFolder, "Program Path"},
    {ids::ProgramDest, ids::BrowseProgramDest, "Dest Program Path"},
    {ids::SqlFolder, ids::BrowseSqlFolder, "Sql Path"},
    {ids::SqlDest, ids::BrowseSqlDest, "Dest Sql Path"},
};

bool Ask(const std::string& question, UINT flags = MB_YESNO | MB_ICONQUESTION)
{
    return fp::ui::MessageBox(question, kMessageTitle, flags) == IDYES;
}

// Joins keep working on a folder typed without the separator at its end.
std::string AsFolder(std::string folder)
{
    // "/backup" becomes "/backup/". An empty folder stays empty and does not become the root "/",
    // so CheckFolders can still tell that it was not set.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

// The progress bar as the worker drives it: every change is queued to the user-interface thread, which owns
// the bar.
class CBackupDlg::Progress : public IBackupProgress
{
public:
    explicit Progress(QProgressBar* bar) : m_bar(bar) {}
    void SetPos(int pos) override
    {
        Post([pos](QProgressBar& bar) { bar.setValue(pos); });
    }
    void SetRange(int lower, int upper) override
    {
        Post([lower, upper](QProgressBar& bar) { bar.setRange(lower, upper); });
    }
    void StepIt() override
    {
        // The value is read when the change runs on the bar's own thread, so steps queued in a row
        // each count. With a range of 0 to 2 the bar goes 0, 1, 2, 0.
        Post([](QProgressBar& bar) {
            // The bar starts again from its lower end once it is full.
            bar.setValue(bar.value() >= bar.maximum() ? bar.minimum() : bar.value() + 1);
        });
    }

private:
    void Post(std::function<void(QProgressBar&)> change)
    {
        if (!m_bar) return;
        // The lambda holds the bar's pointer and not this object. The bar is also the context of
        // the queued call, so Qt drops the call if the bar is destroyed first.
        QProgressBar* bar = m_bar;
        if (QThread::currentThread() == bar->thread())
            change(*bar);
        else
            QMetaObject::invokeMethod(
                bar, [bar, change] { change(*bar); }, Qt::QueuedConnection);
    }
    QProgressBar* m_bar;
};

// Without a service the dialog uses its own m_embedded. That member is constructed after
// m_pService, so only its address may be taken here.
CBackupDlg::CBackupDlg(IDatabaseService* service, QWidget* parent)
    : CDialog(parent), m_pService(service ? service : &m_embedded)
{
    // This asks for the state of the keys at this moment, not for the state at the last event
    // handled, which could be out of date while the poll runs.
    m_isCtrlDown = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; };
    // The controls have to be built before the lookups below. Each pointer found is tested before
    // use, so a template lacking one of them still gives a working dialog.
    if (const fp::res::DialogTemplate* form = fp::res::FindDialogTemplate(ids::Template))
        DialogBuilder().Build(*form, *this);
    m_progress = GetDlgItem<QProgressBar>(ids::Progress);
    if (m_progress) m_progress->setTextVisible(false);
    m_editStatus = GetDlgItem<QLineEdit>(ids::Status);
    m_checkForce = GetDlgItem<QCheckBox>(ids::ForceRestore);
    m_buttonBackup = GetDlgItem<QPushButton>(ids::Backup);
    m_buttonRestore = GetDlgItem<QPushButton>(ids::Restore);
    m_buttonStop = GetDlgItem<QPushButton>(ids::Stop);
    m_bar = std::make_unique<Progress>(m_progress);

    // The order must be that of kFolderControls, since one index picks the edit, the setting and
    // the field. The click handlers copy this array of pointers, and the fields they point to live
    // as long as the dialog.
    std::string* fields[6] = {&m_strDatabasePath,    &m_strDestDatabasePath, &m_strProgramPath,
                              &m_strDestProgramPath, &m_strSqlPath,          &m_strDestSqlPath};
    for (int i = 0; i < 6; ++i) {
        m_edits[i] = GetDlgItem<QLineEdit>(kFolderControls[i].edit);
        m_browse[i] = GetDlgItem<QPushButton>(kFolderControls[i].browse);
        if (m_browse[i])
            connect(m_browse[i], &QPushButton::clicked, this, [this, i, fields] {
                Browse(kFolderControls[i].edit, kFolderControls[i].key, *fields[i]);
            });
    }
    if (m_buttonBackup) connect(m_buttonBackup, &QPushButton::clicked, this, &CBackupDlg::OnBackup);
    if (m_buttonRestore) connect(m_buttonRestore, &QPushButton::clicked, this, &CBackupDlg::OnRestore);
    if (m_buttonStop) connect(m_buttonStop, &QPushButton::clicked, this, &CBackupDlg::OnStop);
    // The worker reads the switch as each restore step begins.
    if (m_checkForce)
        connect(m_checkForce, &QCheckBox::toggled, this, [this](bool on) { m_bForceRestore = on; });

    connect(&m_ctrlPoll, &QTimer::timeout, this, &CBackupDlg::UpdateRestoreButton);
    // Installed on the application, the filter sees a key whichever control has the focus. The
    // destructor must take it out again.
    qApp->installEventFilter(this);
}

CBackupDlg::~CBackupDlg()
{
    qApp->removeEventFilter(this);
    // The flag is cleared first so that the join waits only for the step in progress. The join has
    // to happen here: destroying a joinable std::thread ends the program, and the controls the
    // worker posts to are children that are destroyed after this body.
    m_nRunning = 0;
    if (m_worker.joinable()) m_worker.join();
    if (m_folders) QApplication::restoreOverrideCursor();
}

BOOL CBackupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Read as they stand: the settings are written only by the browse buttons.
    CPhotoStationApp* app = GetApp();
    m_strDatabasePath = app->GetProfileString(kBackupSettings, "Database Path", app->m_strDatabasePath);
    m_strDestDatabasePath = app->GetProfileString(kBackupSettings, "Dest Database Path", "");
    m_strProgramPath = app->GetProfileString(kBackupSettings, "Program Path", app->m_strApplicationPath);
    m_strDestProgramPath = app->GetProfileString(kBackupSettings, "Dest Program Path", "");
    // The embedded archive keeps its database file in the Database folder of the data folder.
    m_strSqlPath = app->GetProfileString(kBackupSettings, "Sql Path", app->m_strDatabasePath + "Database/");
    m_strDestSqlPath = app->GetProfileString(kBackupSettings, "Dest Sql Path", "");
    UpdateData(FALSE);
    UpdateRestoreButton();
    m_ctrlPoll.start(kCtrlPollMs);
    return TRUE;
}

void CBackupDlg::UpdateData(BOOL bSaveAndValidate)
{
    std::string* fields[6] = {&m_strDatabasePath,    &m_strDestDatabasePath, &m_strProgramPath,
                              &m_strDestProgramPath, &m_strSqlPath,          &m_strDestSqlPath};
    for (int i = 0; i < 6; ++i) {
        // A field whose edit is missing keeps the value it has.
        if (!m_edits[i]) continue;
        if (bSaveAndValidate)
            *fields[i] = AsFolder(m_edits[i]->text().toStdString());
        else
            m_edits[i]->setText(QString::fromStdString(*fields[i]));
    }
    if (!m_checkForce) return;
    if (bSaveAndValidate)
        m_bForceRestore = m_checkForce->isChecked();
    else
        m_checkForce->setChecked(m_bForceRestore);
}

bool CBackupDlg::CheckFolders()
{
    // The edits are read first, so a folder that was typed and not browsed for counts too.
    UpdateData(TRUE);
    for (const std::string* field : {&m_strDatabasePath, &m_strDestDatabasePath, &m_strProgramPath,
                                     &m_strDestProgramPath, &m_strSqlPath, &m_strDestSqlPath})
        if (field->empty()) {
            fp::ui::MessageBox("Non sono state impostate correttamente le directory per il backup o "
                               "restore\nConfigurarle e riprovare",
                               kMessageTitle, MB_OK);
            return false;
        }
    return true;
}

void CBackupDlg::Browse(int editId, const char* key, std::string& field)
{
    CDirectoryPicker picker(this);
    if (picker.DoModal() != IDOK) return;
    // This comes before the assignment below; the other way round, the old text of the edit would
    // replace the folder just picked.
    UpdateData(TRUE);
    field = picker.GetFolder();
    GetApp()->WriteProfileString(kBackupSettings, key, field);
    if (auto* edit = GetDlgItem<QLineEdit>(editId)) edit->setText(QString::fromStdString(field));
}

void CBackupDlg::OnBackup()
{
    if (!CheckFolders()) return;
    if (!Ask("Eseguendo il backup verrà sovrascritto il precedente\nSi desidera procedere?",
             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2))
        return;
    Start(&CBackupDlg::DoBackup);
}

void CBackupDlg::OnRestore()
{
    // The button can stay enabled for up to one poll after Ctrl is let go, so the key is checked
    // again at the click.
    if (!m_isCtrlDown()) return;
    if (!CheckFolders()) return;
    if (!Ask("Eseguendo il restore i dati attuali verranno sovrascritti\nSi desidera procedere?",
             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2))
        return;
    // Ctrl must be held for the click but released by the time the question is answered. If it is
    // still down, nothing starts and the operator has to click again.
    if (m_isCtrlDown()) {
        fp::ui::MessageBox("Rilasciare il tasto control per eseguire il restore", kMessageTitle, MB_OK);
        return;
    }
    Start(&CBackupDlg::DoRestore);
}

void CBackupDlg::Start(void (CBackupDlg::*work)())
{
    // A worker that has finished but is not yet joined still counts as working. Assigning a new
    // thread to m_worker in that state would end the program.
    if (IsWorking()) return;
    m_nRunning = 1;
    // The number tells this run's completion from one still queued by an earlier run.
    ++m_nRun;
    EnableControls(FALSE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The steps dereference m_folders on the worker, so it must exist before the thread starts. It
    // also marks that the wait cursor set above is still to be taken back.
    m_folders = std::make_unique<BackupFolders>(*m_bar, m_nRunning, *m_pFiles);
    // This is cleared before the launch. If it were cleared after, a quick worker's true could be
    // overwritten and StopWorker would wait for ever.
    m_bWorkerDone = false;
    m_worker = std::thread([this, work] {
        (this->*work)();
        m_bWorkerDone = true;
    });
}

void CBackupDlg::OnStop()
{
    if (!IsWorking()) return;
    if (!Ask("Si desidera veramente interrompere l' operazione in corso ?")) return;
    StopWorker();
    SetStatus("Interrotto");
    m_bar->SetPos(0);
}

void CBackupDlg::StopWorker()
{
    // The steps not yet begun see this and return at once, so the worker function runs to its end
    // and sets m_bWorkerDone.
    m_nRunning = 0;
    // The worker's last progress and status changes are served while it is waited for.
    while (m_worker.joinable() && !m_bWorkerDone) {
        // Events served here may include a queued completion, which calls this method again and
        // joins the thread inside the loop. That is why joinable is tested on each pass and once
        // more after it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_worker.joinable()) m_worker.join();
    // Its last changes to the bar and the status line come before anything said after the stop.
    for (QObject* control : {static_cast<QObject*>(m_progress), static_cast<QObject*>(m_editStatus)})
        if (control) QCoreApplication::sendPostedEvents(control, QEvent::MetaCall);
    // The override cursor is restored once for each run, however many times this method is called,
    // because m_folders is gone after the first.
    if (m_folders) {
        m_folders.reset();
        QApplication::restoreOverrideCursor();
    }
    // This follows the join, since the restore button stays disabled as long as IsWorking is true.
    EnableControls(TRUE);
}

void CBackupDlg::OnCompleted()
{
    StopWorker();
}

void CBackupDlg::EnableControls(BOOL bEnable)
{
    for (QPushButton* browse : m_browse)
        if (browse) browse->setEnabled(bEnable);
    if (m_buttonBackup) m_buttonBackup->setEnabled(bEnable);
    if (m_buttonRestore) m_buttonRestore->setEnabled(bEnable);
    if (m_buttonStop) m_buttonStop->setEnabled(!bEnable);
    // This has the last word on the restore button: even when the others are enabled, it stays
    // disabled unless Ctrl is held.
    UpdateRestoreButton();
}

void CBackupDlg::UpdateRestoreButton()
{
    if (!m_buttonRestore) return;
    const bool enable = !IsWorking() && m_isCtrlDown();
    if (m_buttonRestore->isEnabled() != enable) m_buttonRestore->setEnabled(enable);
}

bool CBackupDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Enter:
        // The filter only watches; the event goes on to the base class whatever the button's
        // state.
        UpdateRestoreButton();
        break;
    default:
        break;
    }
    return CDialog::eventFilter(watched, event);
}

void CBackupDlg::OnCancel()
{
    if (IsWorking()) {
        // Any answer but yes leaves the dialog open and the run going on.
        if (!Ask("E' in corso un operazione di Backup o Restore\n Si desidera interromperla ?")) return;
        StopWorker();
    }
    CDialog::OnCancel();
}

void CBackupDlg::SetStatus(const std::string& text)
{
    if (!m_editStatus) return;
    QLineEdit* edit = m_editStatus;
    // The text is converted before the call is queued, so the lambda owns its copy and does not
    // depend on the caller's string.
    const QString status = QString::fromStdString(text);
    if (QThread::currentThread() == edit->thread())
        edit->setText(status);
    else
        QMetaObject::invokeMethod(
            edit, [edit, status] { edit->setText(status); }, Qt::QueuedConnection);
}

void CBackupDlg::Step(const std::string& status, const std::function<void(BackupFolders&)>& work)
{
    // The test comes before the status is set, so a step skipped after a stop does not announce
    // itself.
    if (!m_nRunning) return;
    SetStatus(status);
    work(*m_folders);
}

void CBackupDlg::DatabaseStep(bool restore)
{
    // A restore uses the same pair of folders with source and destination exchanged.
    const std::string& from = restore ? m_strDestSqlPath : m_strSqlPath;
    const std::string& to = restore ? m_strSqlPath : m_strDestSqlPath;
    Step(restore ? "Restore di database" : "Backup di database", [&](BackupFolders& folders) {
        m_bar->SetRange(0, 2);
        folders.MakeFolderPath(to);
        // Only a restore depends on the answer; a backup copies either way.
        const bool stopped = m_pService->Stop();
        // A restore copies over the live files only once the service is down.
        if (restore && !stopped) return;
        // The switch is read once, so both patterns are copied under the same setting even if the
        // box is clicked in between.
        const bool force = restore && m_bForceRestore;
        for (const char* pattern : kDatabaseFiles)
            folders.CopyMatchingFiles(from, pattern, to, force);
        m_pService->Start();
    });
}

void CBackupDlg::Finish()
{
    if (!m_nRunning) return;
    SetStatus("Terminato");
    m_bar->SetPos(0);
    // A completion that arrives after its run was stopped, and another started, is not the new run's.
    const int run = m_nRun;
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (run == m_nRun) OnCompleted();
        },
        Qt::QueuedConnection);
}

// One folder mirrored, under the spelling it has where it is copied from; a restore is forced when the box
// says so as the step begins.
void CBackupDlg::MirrorStep(const char* name, const std::string& from, const std::string& to, bool restore)
{
    Step(std::string(restore ? "Restore di " : "Backup di ") + name, [&](BackupFolders& folders) {
        // If the source has "Images" where the name given is "images", both paths end in
        // "Images/". The plain joins rely on the separator that AsFolder put at the end of from
        // and to.
        const std::string folder = fp::ResolveNoCase(from, name) + "/";
        folders.MirrorFolder(from + folder, to + folder, restore && m_bForceRestore);
    });
}

// Runs on the worker and reads the path fields without a lock, which is why the browse buttons are
// disabled during a run. A stop makes the remaining calls, Finish included, return at once.
void CBackupDlg::DoBackup()
{
    // 1. The bar steps by one.
    // 2.
    for (const char* name : kResourceFolders)
        MirrorStep(name, m_strProgramPath, m_strDestProgramPath, false);
    // 3.
    MirrorStep("images", m_strDatabasePath, m_strDestDatabasePath, false);
    // 4.
    DatabaseStep(false);
    // 5.
    Finish();
}

void CBackupDlg::DoRestore()
{
    // The steps come in the order of the backup with source and destination exchanged, so the
    // database service is stopped only after all folders have been copied back.
    for (const char* name : kResourceFolders)
        MirrorStep(name, m_strDestProgramPath, m_strProgramPath, true);
    MirrorStep("images", m_strDestDatabasePath, m_strDatabasePath, true);
    DatabaseStep(true);
    Finish();
}
