/*
 * Numbers message names and passes messages to the main window's handler. The two parts share
 * nothing: the names have their own lock, the handler a reader-writer lock.
 */
#include "platform/ui/WindowMessages.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace {

// Senders hold it shared while the handler runs, so the handler is not taken away under them.
std::shared_mutex g_handlerLock;
fp::ui::WindowMessageHandler g_handler;

} // namespace

namespace fp::ui {

UINT RegisterWindowMessage(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, UINT> numbers;
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    std::lock_guard guard(lock);
    // emplace leaves a known name's entry alone. The first name gets 0xC000, the second 0xC001,
    // and the first again 0xC000.
    return numbers.emplace(key, static_cast<UINT>(0xC000 + numbers.size())).first->second;
}

void SetMainWindowHandler(WindowMessageHandler handler)
{
    // Waits until running handlers have returned, so a handler must not call this itself.
    std::unique_lock lock(g_handlerLock);
    g_handler = std::move(handler);
}

bool HasMainWindow()
{
    std::shared_lock lock(g_handlerLock);
    return static_cast<bool>(g_handler);
}

LRESULT SendMainWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_lock lock(g_handlerLock);
    return g_handler ? g_handler(message, wParam, lParam) : 0;
}

} // namespace fp::ui
