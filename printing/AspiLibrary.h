#pragma once
// The station's SCSI layer, one for the whole process: built at start-up over the transport chosen there, it
// sets the time-out of every command, and every driver reaches the layer through it. Without a library, or
// with one built without a transport, every SCSI command fails at once.
#include "platform/scsi/ScsiTransport.h"

#include <memory>

class CAspiLibrary
{
public:
    explicit CAspiLibrary(std::unique_ptr<IScsiTransport> transport);
    ~CAspiLibrary();
    CAspiLibrary(const CAspiLibrary&) = delete;
    CAspiLibrary& operator=(const CAspiLibrary&) = delete;

    // The transport of the library that lives now, or null.
    static IScsiTransport* GetTransport();

    // Commands that do not end by themselves are ended after ten seconds.
    static constexpr std::chrono::milliseconds kCommandTimeout{10000};

private:
    const std::unique_ptr<IScsiTransport> m_transport;
};
