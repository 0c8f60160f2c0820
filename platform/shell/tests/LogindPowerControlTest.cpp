/*
 * Runs LogindPowerControl against a fake logind on a private bus, and checks both the returned
 * bools and the calls that arrived. Each test has a client connection for the code under test;
 * StartLogind() adds a service connection and a thread for the fake. The test's thread sets the
 * answers and reads the log while the other thread handles messages, so the fake guards both with
 * its mutex.
 */
#include "platform/shell/LogindPowerControl.h"
#include "platform/testing/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QThread>

#include <string>
#include <vector>

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");

// logind's manager as far as the station uses it, on a private bus. It answers from its own thread: the
// backend's calls block the test's thread until the answer comes.
class FakeLogind : public QDBusVirtualObject
{
public:
    void AnswerCanPowerOff(const QString& answer)
    {
        QMutexLocker lock(&m_mutex);
        m_canPowerOff = answer;
    }
    void RefusePowerOff()
    {
        QMutexLocker lock(&m_mutex);
        m_refusePowerOff = true;
    }
    // "interface.method(signature) arguments...", in the order received.
    std::vector<std::string> Calls()
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    // Logs the call before looking at it, so one it does not know is recorded too. Returning false
    // tells Qt D-Bus that the message was not handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // A power-off request becomes "org.freedesktop.login1.Manager.PowerOff(b) false"; a call
        // without arguments ends in "()".
        QString call = message.interface() + "." + message.member() + "(" + message.signature() + ")";
        for (const QVariant& argument : message.arguments())
            call += " " + argument.toString();
        QMutexLocker lock(&m_mutex);
        m_calls.push_back(call.toStdString());
        if (message.interface() != kLogind + ".Manager") return false;
        if (message.member() == "CanPowerOff") return connection.send(message.createReply(m_canPowerOff));
        if (message.member() == "PowerOff" && m_refusePowerOff)
            return connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not allowed")));
        if (message.member() == "PowerOff") return connection.send(message.createReply());
        return false;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    QMutex m_mutex;
    QString m_canPowerOff = QStringLiteral("yes");
    bool m_refusePowerOff = false;
    std::vector<std::string> m_calls;
};

class LogindPowerControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_bus.Started()) GTEST_SKIP() << "dbus-daemon did not start";
        m_client = QDBusConnection::connectToBus(QString::fromStdString(m_bus.Address()), "client");
        ASSERT_TRUE(m_client.isConnected());
    }

    void TearDown() override
    {
        // TearDown() also runs after a skipped SetUp() and in tests without a logind, so the
        // pointer may be null. The object is unregistered first and its thread stopped before the
        // delete, so that no message is being handled while it is destroyed.
        if (m_logind != nullptr) {
            m_service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
            m_service.unregisterService(kLogind);
        }
        m_thread.quit();
        m_thread.wait();
        delete m_logind;
        // Connections are kept by name for the whole process: without this, the next test's
        // connectToBus() would get the old connection back instead of one to its own bus.
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("service");
    }

    FakeLogind& StartLogind()
    {
        m_service = QDBusConnection::connectToBus(QString::fromStdString(m_bus.Address()), "service");
        m_logind = new FakeLogind;
        m_thread.start();
        // Moved before it is registered, so its first message is already handled in m_thread. The
        // service name is claimed last, when the object behind it can answer.
        m_logind->moveToThread(&m_thread);
        EXPECT_TRUE(m_service.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), m_logind));
        EXPECT_TRUE(m_service.registerService(kLogind));
        return *m_logind;
    }

    PrivateBus m_bus;
    // QDBusConnection has no default constructor; SetUp() and StartLogind() assign the real
    // connections.
    QDBusConnection m_client{QString()};
    QDBusConnection m_service{QString()};
    QThread m_thread;
    FakeLogind* m_logind = nullptr;
};

} // namespace

TEST_F(LogindPowerControlTest, ShutdownPrivilegeIsHeldWhenLogindWouldPowerOff)
{
    FakeLogind& logind = StartLogind();
    LogindPowerControl power(m_client);
    struct Case
    {
        const char* answer;
        bool held;
    };
    for (const Case c : {Case{"yes", true}, Case{"challenge", true}, Case{"no", false}, Case{"na", false}}) {
        SCOPED_TRACE(c.answer);
        logind.AnswerCanPowerOff(c.answer);
        EXPECT_EQ(power.EnablePrivilege("SeShutdownPrivilege"), c.held);
    }
    EXPECT_FALSE(power.EnablePrivilege("SeDebugPrivilege"));
    // Four answers, four calls: the unknown privilege is refused without asking logind, so there
    // is no fifth.
    EXPECT_EQ(logind.Calls(), std::vector<std::string>(4, "org.freedesktop.login1.Manager.CanPowerOff()"));
}

TEST_F(LogindPowerControlTest, PowerOffAsksLogindWithoutInteractionAndReportsARefusal)
{
    FakeLogind& logind = StartLogind();
    LogindPowerControl power(m_client);
    EXPECT_TRUE(power.PowerOff());
    logind.RefusePowerOff();
    EXPECT_FALSE(power.PowerOff());
    // The refused request is logged as well, and both carry `false` for no interaction.
    EXPECT_EQ(logind.Calls(),
              std::vector<std::string>(2, "org.freedesktop.login1.Manager.PowerOff(b) false"));
}

TEST_F(LogindPowerControlTest, WithoutLogindOnTheBusEverythingIsRefused)
{
    // StartLogind() is not called, so nobody has claimed logind's name on the private bus.
    LogindPowerControl power(m_client);
    EXPECT_FALSE(power.EnablePrivilege("SeShutdownPrivilege"));
    EXPECT_FALSE(power.PowerOff());
}
