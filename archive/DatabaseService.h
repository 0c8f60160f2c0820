#pragma once
// The database server's service, which the backup stops around the copy of its data files and starts again.
class IDatabaseService
{
public:
    virtual ~IDatabaseService() = default;
    // True when the command was carried out.
    virtual bool Stop() = 0;
    virtual bool Start() = 0;
};

// The embedded archive runs no service: the engine's own backup copies its database file consistently while
// stations use it, so there is nothing to stop or to start.
class EmbeddedDatabaseService : public IDatabaseService
{
public:
    bool Stop() override { return true; }
    bool Start() override { return true; }
};
