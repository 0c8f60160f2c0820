#pragma once
// The backup: mirrors the resource folders, the archive's pictures and the database files to their backup
// folders on a worker thread, and back again on a restore, which is offered only while Ctrl is held.
#include "archive/BackupFolders.h"
#include "archive/DatabaseService.h"
#include "platform/ui/Dialog.h"

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CBackupDlg : public CDialog
{
    Q_OBJECT

public:
    // The database service stopped around the database step; none: the embedded archive's.
    explicit CBackupDlg(IDatabaseService* service = nullptr, QWidget* parent = nullptr);
    ~CBackupDlg() override;

    // Whether Ctrl is held this moment; tests put their own hand on the key.
    std::function<bool()> m_isCtrlDown;
    // The file calls of the copies; tests put in calls that fail or wait.
    fp::IFileOps* m_pFiles = &fp::SystemFiles();

    QProgressBar* m_progress = nullptr;
    std::string m_strDatabasePath;
    std::string m_strDestDatabasePath;
    std::string m_strProgramPath;
    std::string m_strDestProgramPath;
    std::string m_strSqlPath;
    std::string m_strDestSqlPath;
    QLineEdit* m_editStatus = nullptr;
    std::atomic<BOOL> m_bForceRestore = TRUE;
    std::atomic<int> m_nRunning = 0;

    void OnBackup();
    void OnRestore();
    void OnStop();
    void OnCompleted();
    void StopWorker();
    void EnableControls(BOOL bEnable);
    void DoBackup();
    void DoRestore();
    bool IsWorking() const { return m_worker.joinable(); }

protected:
    BOOL OnInitDialog() override;
    // The close command and Esc: a running worker is stopped first, once the operator agrees.
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Progress;
    struct Folders
    {
        std::string from;
        std::string to;
    };

    // TRUE takes the controls' values into the fields, FALSE shows the fields.
    void UpdateData(BOOL bSaveAndValidate);
    // The six folders are all set; otherwise the operator is told.
    bool CheckFolders();
    void Browse(int editId, const char* key, std::string& field);
    void Start(void (CBackupDlg::*work)());
    // Steps of a run, each only while running.
    void Step(const std::string& status, const std::function<void(BackupFolders&)>& work);
    void SetStatus(const std::string& text);
    void MirrorStep(const char* name, const std::string& from, const std::string& to, bool restore);
    void DatabaseStep(bool restore);
    // "Terminato", and the completion posted to the dialog.
    void Finish();
    // Restore is enabled exactly while Ctrl is held and no worker runs.
    void UpdateRestoreButton();

    IDatabaseService* m_pService;
    EmbeddedDatabaseService m_embedded;
    std::unique_ptr<Progress> m_bar;
    std::thread m_worker;
    std::atomic<bool> m_bWorkerDone = false;
    std::atomic<int> m_nRun = 0;
    std::unique_ptr<BackupFolders> m_folders;
    QTimer m_ctrlPoll;
    QLineEdit* m_edits[6] = {};
    QPushButton* m_browse[6] = {};
    QPushButton* m_buttonBackup = nullptr;
    QPushButton* m_buttonRestore = nullptr;
    QPushButton* m_buttonStop = nullptr;
    QCheckBox* m_checkForce = nullptr;
};
