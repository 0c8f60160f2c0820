#pragma once
// The station's SCSI layer over a simulated bus, for as long as the object lives.
#include "printing/AspiLibrary.h"
#include "testing/SimulatedScsiBus.h"

class SimulatedAspi
{
public:
    explicit SimulatedAspi(int adapters = 1)
        : m_bus(new SimulatedScsiBus(adapters)), m_library(std::unique_ptr<IScsiTransport>(m_bus))
    {
    }

    SimulatedScsiBus& Bus() { return *m_bus; }

private:
    SimulatedScsiBus* const m_bus; // owned by the library
    CAspiLibrary m_library;
};
