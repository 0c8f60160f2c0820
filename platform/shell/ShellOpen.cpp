/*
 * Hands a path to the installed handler or, without one, to a detached xdg-open.
 */
#include "platform/shell/ShellOpen.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <mutex>

namespace fp::shell {

namespace {

std::mutex g_handlerLock;
ShellOpenHandler g_handler;

} // namespace

bool ShellOpen(const std::string& path)
{
    // Copied under the lock but called outside it, so a handler may call SetShellOpenHandler()
    // itself without a deadlock.
    ShellOpenHandler handler;
    {
        std::lock_guard lock(g_handlerLock);
        handler = g_handler;
    }
    if (handler) return handler(path);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(path)});
}

void SetShellOpenHandler(ShellOpenHandler handler)
{
    std::lock_guard lock(g_handlerLock);
    g_handler = std::move(handler);
}

} // namespace fp::shell
