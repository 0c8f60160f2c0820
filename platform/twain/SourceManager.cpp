/*
 * Routes triplets from one application either to the manager itself or to the one source it holds
 * open. A process-wide pointer leads the plain entry function to the installed manager, whose
 * Entry takes the lock and splits by destination: null goes through Control and Identity, anything
 * else to the source. Ids and state enforce the order: the manager is opened before sources can be
 * listed or opened, and the source is closed before the manager. Listing, choosing and opening
 * call the lister anew, while MSG_GETNEXT walks the list that MSG_GETFIRST kept.
 */
#include "platform/twain/SourceManager.h"

#include "platform/twain/SourceChooser.h"

#include <cstring>

namespace {

std::mutex g_installLock;
std::shared_ptr<TwainSourceManager> g_installed;

void CopyText(char (&to)[34], const std::string& from)
{
    // Zero-filling first and copying at most 32 of the 34 bytes leaves the text NUL-ended: a name
    // of 40 bytes keeps its first 32.
    std::memset(to, 0, sizeof to);
    std::strncpy(to, from.c_str(), sizeof to - 2);
}

TW_UINT16 InstalledEntry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                         void* pData)
{
    std::shared_ptr<TwainSourceManager> manager;
    {
        // The copy keeps the manager alive for the whole call even if another is installed
        // meanwhile. The lock ends before Entry, which may sit in a modal dialog.
        std::lock_guard lock(g_installLock);
        manager = g_installed;
    }
    return manager ? manager->Entry(pOrigin, pDest, DG, DAT, MSG, pData) : TWRC_FAILURE;
}

} // namespace

void InstallTwainSourceManager(std::shared_ptr<TwainSourceManager> manager)
{
    std::lock_guard lock(g_installLock);
    g_installed = std::move(manager);
}

DSMENTRYPROC FindTwainSourceManager()
{
    std::lock_guard lock(g_installLock);
    // The pointer is tied to no particular manager: a call through it looks up the one installed
    // at that moment and fails when there is none.
    return g_installed ? &InstalledEntry : nullptr;
}

TwainSourceManager::TwainSourceManager(Lister sources, Chooser chooser)
    : m_lister(std::move(sources)), m_chooser(std::move(chooser))
{
}

TwainSourceManager::~TwainSourceManager() = default;

std::string TwainSourceManager::DefaultSource() const
{
    std::lock_guard lock(m_lock);
    return m_default;
}

void TwainSourceManager::SetDefaultSource(const std::string& productName)
{
    std::lock_guard lock(m_lock);
    m_default = productName;
}

TW_UINT16 TwainSourceManager::Entry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 DG, TW_UINT16 DAT,
                                    TW_UINT16 MSG, void* pData)
{
    // Held for the whole call, a modal choice included; being recursive, it lets the same thread
    // come back in from the dialog's event loop.
    std::lock_guard lock(m_lock);
    if (!pOrigin) return TWRC_FAILURE;
    if (!pDest) return DG == DG_CONTROL ? Control(pOrigin, DAT, MSG, pData) : TWRC_FAILURE;
    // A triplet for a source goes to the one open for this application, and only to it.
    if (!m_bOpen || pOrigin->Id != m_nAppId || !m_source || pDest->Id != m_nSourceId) return TWRC_FAILURE;
    return m_source->Entry(DG, DAT, MSG, pData);
}

TW_UINT16 TwainSourceManager::Control(TW_IDENTITY* pOrigin, TW_UINT16 DAT, TW_UINT16 MSG, void* pData)
{
    if (DAT == DAT_PARENT) {
        if (!pData) return TWRC_FAILURE;
        if (MSG == MSG_OPENDSM) {
            if (m_bOpen) return TWRC_FAILURE;
            m_bOpen = true;
            // Applications and sources draw their ids from one counter, so an id kept from an
            // earlier session does not match a later one: application 1, source 2, the source
            // reopened 3.
            m_nAppId = ++m_nLastId;
            m_parent = *static_cast<TW_HWND*>(pData);
            pOrigin->Id = m_nAppId;
            return TWRC_SUCCESS;
        }
        if (MSG == MSG_CLOSEDSM) {
            // The open source is closed first.
            if (!m_bOpen || pOrigin->Id != m_nAppId || m_source) return TWRC_FAILURE;
            m_bOpen = false;
            m_nAppId = 0;
            return TWRC_SUCCESS;
        }
        return TWRC_FAILURE;
    }
    if (DAT != DAT_IDENTITY || !m_bOpen || pOrigin->Id != m_nAppId) return TWRC_FAILURE;
    auto* identity = static_cast<TW_IDENTITY*>(pData);
    if (!identity) return TWRC_FAILURE;
    return Identity(MSG, identity);
}

int TwainSourceManager::DefaultIndex(const std::vector<TwainSourceEntry>& list) const
{
    // A default that has gone from the list falls back to index 0 instead of failing.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].productName == m_default) return static_cast<int>(i);
    return list.empty() ? -1 : 0;
}

void TwainSourceManager::Describe(const TwainSourceEntry& entry, TW_UINT32 id, TW_IDENTITY* identity) const
{
    // Wipes everything the caller passed in, so OpenSource has to read ProductName before this
    // runs. Sources that are merely listed get id 0.
    std::memset(identity, 0, sizeof *identity);
    identity->Id = id;
    identity->Version.MajorNum = 1;
    identity->ProtocolMajor = 1;
    identity->ProtocolMinor = 5;
    identity->SupportedGroups = TWAIN_GROUPS;
    CopyText(identity->Manufacturer, entry.manufacturer);
    CopyText(identity->ProductName, entry.productName);
}

TW_UINT16 TwainSourceManager::Identity(TW_UINT16 MSG, TW_IDENTITY* identity)
{
    switch (MSG) {
    case MSG_GETDEFAULT: {
        const std::vector<TwainSourceEntry> list = m_lister();
        const int index = DefaultIndex(list);
        if (index < 0) return TWRC_FAILURE;
        Describe(list[static_cast<std::size_t>(index)], 0, identity);
        return TWRC_SUCCESS;
    }
    case MSG_GETFIRST:
        m_listed = m_lister();
        m_nNext = 0;
        [[fallthrough]];
    case MSG_GETNEXT:
        if (m_nNext >= m_listed.size()) return TWRC_ENDOFLIST;
        Describe(m_listed[m_nNext++], 0, identity);
        return TWRC_SUCCESS;
    case MSG_USERSELECT: {
        const std::vector<TwainSourceEntry> list = m_lister();
        if (list.empty()) return TWRC_FAILURE;
        std::vector<std::string> names;
        for (const TwainSourceEntry& entry : list)
            names.push_back(entry.productName);
        const int current = DefaultIndex(list);
        const int chosen =
            m_chooser ? m_chooser(names, current, m_parent) : ChooseTwainSource(names, current, m_parent);
        // An index outside the list counts as a cancel too, and the default stays as it was.
        if (chosen < 0 || chosen >= static_cast<int>(list.size())) return TWRC_CANCEL;
        // The choice becomes the default, which an open with no name takes.
        m_default = list[static_cast<std::size_t>(chosen)].productName;
        Describe(list[static_cast<std::size_t>(chosen)], 0, identity);
        return TWRC_SUCCESS;
    }
    case MSG_OPENDS:
        return OpenSource(identity);
    case MSG_CLOSEDS:
        if (!m_source || identity->Id != m_nSourceId) return TWRC_FAILURE;
        if (m_source->Entry(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, nullptr) != TWRC_SUCCESS)
            return TWRC_FAILURE;
        m_source.reset();
        m_nSourceId = 0;
        return TWRC_SUCCESS;
    default:
        return TWRC_FAILURE;
    }
}

TW_UINT16 TwainSourceManager::OpenSource(TW_IDENTITY* identity)
{
    if (m_source) return TWRC_FAILURE;
    const std::vector<TwainSourceEntry> list = m_lister();
    // No name: the default source.
    int index = identity->ProductName[0] == '\0' ? DefaultIndex(list) : -1;
    // Skipped when the default was already found; otherwise the first source with exactly this
    // name wins, and an unknown name fails rather than taking the default.
    for (std::size_t i = 0; index < 0 && i < list.size(); ++i)
        if (list[i].productName == identity->ProductName) index = static_cast<int>(i);
    if (index < 0) return TWRC_FAILURE;
    const TwainSourceEntry& entry = list[static_cast<std::size_t>(index)];
    std::unique_ptr<TwainSource> source = entry.open ? entry.open() : nullptr;
    if (!source) return TWRC_FAILURE;
    // State changes only from here on, so a device that did not open leaves the manager free for
    // another try.
    m_source = std::move(source);
    m_nSourceId = ++m_nLastId;
    Describe(entry, m_nSourceId, identity);
    return TWRC_SUCCESS;
}
