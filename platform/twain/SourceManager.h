#pragma once
// The station's source manager: it lists the sources it is given, lets the operator choose the default one,
// opens one source at a time for one application and passes the application's triplets on to it. Installed
// once per process, it is what an application finds when it loads the manager.
#include "platform/twain/TwainSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TwainSourceManager
{
public:
    using Lister = std::function<std::vector<TwainSourceEntry>()>;
    // The operator's choice among the names (MSG_USERSELECT), starting from `current`: an index, or -1 when
    // the choice was cancelled.
    using Chooser = std::function<int(const std::vector<std::string>& names, int current, TW_HWND parent)>;

    // The sources are listed afresh whenever the application asks for them. Without a chooser the operator
    // chooses in the manager's own dialog.
    explicit TwainSourceManager(Lister sources, Chooser chooser = {});
    ~TwainSourceManager();
    TwainSourceManager(const TwainSourceManager&) = delete;
    TwainSourceManager& operator=(const TwainSourceManager&) = delete;

    TW_UINT16 Entry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                    void* pData);

    // The product name of the default source; empty: the first one listed.
    std::string DefaultSource() const;
    void SetDefaultSource(const std::string& productName);

private:
    TW_UINT16 Control(TW_IDENTITY* pOrigin, TW_UINT16 DAT, TW_UINT16 MSG, void* pData);
    TW_UINT16 Identity(TW_UINT16 MSG, TW_IDENTITY* identity);
    // The index of the default source in the list, -1 when the list is empty.
    int DefaultIndex(const std::vector<TwainSourceEntry>& list) const;
    TW_UINT16 OpenSource(TW_IDENTITY* identity);
    void Describe(const TwainSourceEntry& entry, TW_UINT32 id, TW_IDENTITY* identity) const;

    mutable std::recursive_mutex m_lock;
    Lister m_lister;
    Chooser m_chooser;
    std::string m_default;
    bool m_bOpen = false;
    TW_UINT32 m_nAppId = 0;
    TW_HWND m_parent = nullptr;
    std::vector<TwainSourceEntry> m_listed; // for MSG_GETFIRST and MSG_GETNEXT
    std::size_t m_nNext = 0;
    std::unique_ptr<TwainSource> m_source; // the open source
    TW_UINT32 m_nSourceId = 0;
    TW_UINT32 m_nLastId = 0;
};

// Makes `manager` the process's source manager (null: none, as when it is not installed).
void InstallTwainSourceManager(std::shared_ptr<TwainSourceManager> manager);
// The entry point of the installed manager; null when none is installed.
DSMENTRYPROC FindTwainSourceManager();
