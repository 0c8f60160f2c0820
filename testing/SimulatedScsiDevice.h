#pragma once
// A device on the simulated SCSI bus. It answers INQUIRY and TEST UNIT READY, takes the further commands that
// a model adds, and refuses what a real device refuses: an opcode it does not know, a CDB of another length
// or with a field it does not take, and a data phase whose direction or length is not the one the CDB asks
// for.
#include "platform/scsi/ScsiRequest.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class SimulatedScsiDevice
{
public:
    struct Identity
    {
        BYTE deviceType = 0;
        std::string vendor;   // 8 characters in the INQUIRY data, padded with blanks
        std::string product;  // 16
        std::string revision; // 4
    };
    struct Sense
    {
        BYTE key = 0;
        BYTE asc = 0;
        BYTE ascq = 0;
    };
    // A command's answer: GOOD, or CHECK CONDITION with its sense.
    using Answer = std::optional<Sense>;

    explicit SimulatedScsiDevice(Identity identity);
    virtual ~SimulatedScsiDevice() = default;

    const Identity& GetIdentity() const { return m_identity; }
    // A device that is not ready answers every command but INQUIRY with NOT READY.
    void SetReady(bool ready) { m_ready = ready; }
    // The next command with this opcode answers CHECK CONDITION with this sense, once.
    void FailNext(BYTE opcode, Sense sense) { m_failNext[opcode] = sense; }

    // A request that the bus has addressed to this device; fills in its answer.
    void Execute(ScsiRequest& request);

    static constexpr Sense kInvalidOpcode{kSenseIllegalRequest, 0x20, 0x00};
    static constexpr Sense kInvalidField{kSenseIllegalRequest, 0x24, 0x00};
    static constexpr Sense kNotReady{kSenseNotReady, 0x04, 0x00};

protected:
    struct Command
    {
        BYTE cdbLength = 6;
        ScsiDirection direction = ScsiDirection::None;
        // Where the CDB gives the transfer length, big-endian; no data when lengthBytes is 0.
        int lengthOffset = 0;
        int lengthBytes = 0;
        // The CDB fields besides the opcode and the length; by default each must be 0.
        std::function<bool(const BYTE* cdb)> fieldsValid;
        // Runs the command on its data (zeroed first when it goes to the host); a command that moves fewer
        // bytes than asked sets `residual` to the rest.
        std::function<Answer(const BYTE* cdb, BYTE* data, DWORD length, DWORD& residual)> run;
    };
    // Adds a command, or replaces the one of that opcode.
    void Accept(BYTE opcode, Command command);

private:
    Answer Inquiry(BYTE* data, DWORD length, DWORD& residual) const;

    const Identity m_identity;
    bool m_ready = true;
    std::map<BYTE, Command> m_commands;
    std::map<BYTE, Sense> m_failNext;
};
