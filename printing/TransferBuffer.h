#pragma once
// A transfer buffer of the SCSI layer for one attempt, handed back to the layer that gave it on every way
// out.
#include "platform/scsi/ScsiTransport.h"

class TransferBuffer
{
public:
    TransferBuffer() = default;
    TransferBuffer(IScsiTransport* transport, DWORD size)
        : m_transport(transport), m_bytes(transport ? transport->GetBuffer(size) : nullptr),
          m_size(m_bytes ? size : 0)
    {
    }
    ~TransferBuffer() { Free(); }
    TransferBuffer(const TransferBuffer&) = delete;
    TransferBuffer& operator=(const TransferBuffer&) = delete;
    TransferBuffer& operator=(TransferBuffer&& other) noexcept
    {
        if (this != &other) {
            Free();
            m_transport = other.m_transport;
            m_bytes = other.m_bytes;
            m_size = other.m_size;
            other.m_bytes = nullptr;
            other.m_size = 0;
        }
        return *this;
    }

    BYTE* Bytes() const { return m_bytes; }
    DWORD Size() const { return m_size; }
    void Free()
    {
        if (m_bytes) m_transport->FreeBuffer(m_bytes);
        m_bytes = nullptr;
        m_size = 0;
    }

private:
    IScsiTransport* m_transport = nullptr;
    BYTE* m_bytes = nullptr;
    DWORD m_size = 0;
};
