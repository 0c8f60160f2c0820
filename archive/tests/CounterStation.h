#pragma once
// A station for the roll-counter tests: an application object over a settings file of its own, with a
// computer that records power-offs, serving its counter on its own local socket.
#include "archive/RemoteCounterServer.h"
#include "platform/shell/FakePowerControl.h"
#include "testing/TestApp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sys/stat.h>

class CounterStation : public ::testing::Test
{
protected:
    static StationPlatform WithFakePower(FakePowerControl*& power)
    {
        StationPlatform platform;
        auto fake = std::make_unique<FakePowerControl>();
        power = fake.get();
        platform.power = std::move(fake);
        return platform;
    }

    CPhotoStationApp& App() { return m_test.App(); }
    PipeEndpoints Endpoints()
    {
        return App().StationPipeEndpoints(CRemoteCounterServer::kPipeName,
                                          CRemoteCounterServer::kDefaultPort);
    }
    std::string SocketPath() { return Endpoints().socketFolder + CRemoteCounterServer::kPipeName; }

    // Serves the counter over TCP on 127.0.0.1 as well: the station gets the key, and its server starts again
    // to read it. Its own calls to "127.0.0.1" then go to that port.
    CRemoteCounterServer& ServeStationsWithKey()
    {
        App().m_counterServer.Stop();
        WriteKey(m_test.Folder() + "station.key", kKey);
        App().WriteProfileString("Pipes", "Listen Address", "127.0.0.1");
        App().WriteProfileInt("Pipes", CRemoteCounterServer::kPipeName, 0);
        m_server.emplace(App());
        App().WriteProfileInt("Pipes", CRemoteCounterServer::kPipeName, m_server->TcpPort());
        return *m_server;
    }

    static void WriteKey(const std::string& path, const char* hex)
    {
        std::ofstream(path) << hex << "\n";
        chmod(path.c_str(), 0600);
    }

    static constexpr const char* kKey = "8c1f6e0b2d4a59c3f7e8a1b2c3d4e5f60718293a4b5c6d7e8f9012345678abcd";

    FakePowerControl* m_power = nullptr;
    TestApp m_test{WithFakePower(m_power)};
    std::optional<CRemoteCounterServer> m_server;
};
