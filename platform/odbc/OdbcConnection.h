#pragma once
// One ODBC connection handle, for the layer's own files: connect without a prompt, with a login time-out, and
// the time-out of every statement on it. It also keeps what tells whether it may serve another user: the
// statements open on it, whether the driver failed on it, and what shows that it is still alive.
#include "platform/odbc/ConnectionSocket.h"

#include <string>
#include <sys/types.h>

class OdbcConnection
{
public:
    OdbcConnection() = default;
    ~OdbcConnection() { Disconnect(); }
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;
    // The handle moves with everything known about it; the source is left not connected.
    OdbcConnection(OdbcConnection&& other) noexcept;
    OdbcConnection& operator=(OdbcConnection&& other) noexcept;

    // Raises CDBException when the driver manager or the driver refuses. A query time-out of 0: none.
    void Connect(const std::string& connectString, unsigned loginTimeoutSeconds,
                 unsigned queryTimeoutSeconds);
    void Disconnect();
    // Forgets the handle without ending the session: for a forked process, whose copy of the session is
    // its parent's.
    void Abandon();
    bool IsConnected() const { return m_hdbc != nullptr; }

    // The engine as the driver named it at connect (SQL_DBMS_NAME), "SQLite" or "PostgreSQL".
    const std::string& DbmsName() const { return m_dbmsName; }
    void* Handle() const { return m_hdbc; }
    unsigned QueryTimeout() const { return m_queryTimeout; }
    // The driver's TCP socket, fd -1 for an engine in this process or where it could not be told.
    const ConnectionSocket& Socket() const { return m_socket; }

    // Kept by the statements on the connection.
    void StatementOpened() const { ++m_openStatements; }
    void StatementClosed() const { --m_openStatements; }
    void MarkFailed() const { m_bFailed = true; }
    // The session holds state of its own (locks) that must end with it: it never serves another user.
    void MarkSessionBound() const { m_bSessionBound = true; }

    // Fit to be handed to another user: no statement open, the driver never failed on it, no session state
    // of its own, autocommit on (so no transaction is open), and alive.
    bool IsReusable() const;
    // The driver does not call it dead; a server's socket is there with nothing to read (a server that ended
    // the session has sent its farewell or closed it); an engine's file is still the one it opened (not
    // deleted or replaced, where writes would be lost).
    bool IsAlive() const;

private:
    void TakeFrom(OdbcConnection& other);
    void LearnFile();
    void MakeCommitsDurable();

    void* m_hdbc = nullptr;
    unsigned m_queryTimeout = 0;
    std::string m_dbmsName;
    ConnectionSocket m_socket;
    std::string m_file; // the engine's database file, empty for a server
    dev_t m_fileDevice = 0;
    ino_t m_fileInode = 0;
    mutable int m_openStatements = 0;
    mutable bool m_bFailed = false;
    mutable bool m_bSessionBound = false;
};
