#pragma once
// A private Xvfb whose one output offers extra modes besides its start size. Xvfb drops a mode when the
// client that made it disconnects, so the object keeps its connection open for as long as the modes are
// needed.
#include "platform/testing/XvfbServer.h"
#include "platform/x11/X11Display.h"

#include <string>
#include <utility>
#include <vector>

class RandrScreen
{
public:
    RandrScreen(const std::string& screen, const std::vector<std::pair<int, int>>& extraModes);

    // False when Xvfb did not start or refused the modes.
    bool Ready() const { return m_ready; }
    const std::string& Name() const { return m_server.Name(); }

    // What the server says, asked on our own connection.
    std::pair<int, int> RootSize() const;
    std::pair<int, int> OutputModeSize() const;

private:
    XvfbServer m_server;
    X11DisplayPtr m_display;
    bool m_ready = false;
};
