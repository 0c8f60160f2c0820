/*
 * Runs SCSI requests against a table of commands keyed by opcode, which the base class starts with
 * TEST UNIT READY and INQUIRY and a model extends through Accept. Execute checks the CDB, then the
 * data phase, then readiness and scripted failures, and only then calls the command's handler. A
 * handler returns an empty answer for success or a sense to report, which PutSense writes into the
 * request.
 */
#include "testing/SimulatedScsiDevice.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kTestUnitReady = 0x00;
constexpr BYTE kInquiry = 0x12;
constexpr DWORD kStandardInquiryLength = 36;

void PutPadded(BYTE* to, const std::string& text, std::size_t width)
{
    // Fields have a fixed width without a terminator: "Kodak" in 8 bytes gets three blanks, and
    // longer text is cut.
    std::memset(to, ' ', width);
    std::memcpy(to, text.data(), std::min(text.size(), width));
}

DWORD BigEndian(const BYTE* bytes, int count)
{
    DWORD value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Fixed-format sense, as much of it as the request takes.
void PutSense(ScsiRequest& request, const SimulatedScsiDevice::Sense& sense)
{
    std::array<BYTE, kMaxSenseLength> fixed{};
    fixed[0] = 0x70;
    fixed[2] = sense.key;
    // Counts the bytes that follow byte 7.
    fixed[7] = kMaxSenseLength - 8;
    fixed[12] = sense.asc;
    fixed[13] = sense.ascq;
    request.sense.fill(0);
    std::copy_n(fixed.begin(), request.senseLength, request.sense.begin());
    request.targetStatus = kScsiCheckCondition;
    request.status = SS_ERR;
}

} // namespace

SimulatedScsiDevice::SimulatedScsiDevice(Identity identity) : m_identity(std::move(identity))
{
    Accept(kTestUnitReady, {});
    // Standard INQUIRY only: no vital product data pages.
    Accept(kInquiry, {.cdbLength = 6,
                      .direction = ScsiDirection::In,
                      .lengthOffset = 3,
                      .lengthBytes = 2,
                      .fieldsValid = {},
                      .run = [this](const BYTE*, BYTE* data, DWORD length, DWORD& residual) {
                          return Inquiry(data, length, residual);
                      }});
}

void SimulatedScsiDevice::Accept(BYTE opcode, Command command)
{
    // A second Accept for the same opcode replaces the first, so a model can override a base
    // command.
    m_commands[opcode] = std::move(command);
}

void SimulatedScsiDevice::Execute(ScsiRequest& request)
{
    request.status = SS_COMP;
    request.hostStatus = ScsiHostStatus::Ok;
    request.targetStatus = kScsiGood;
    request.residual = 0;
    request.sense.fill(0);

    const BYTE* cdb = request.cdb.data();
    const auto found = m_commands.find(cdb[0]);
    if (found == m_commands.end()) return PutSense(request, kInvalidOpcode);
    const Command& command = found->second;
    if (request.cdbLength != command.cdbLength) return PutSense(request, kInvalidField);
    bool fieldsValid;
    if (command.fieldsValid) {
        fieldsValid = command.fieldsValid(cdb);
    } else {
        fieldsValid = true;
        // Without its own check, a command must have zeros everywhere but in the opcode and the
        // length bytes.
        for (int i = 1; i < command.cdbLength; ++i)
            if (cdb[i] != 0 && (i < command.lengthOffset || i >= command.lengthOffset + command.lengthBytes))
                fieldsValid = false;
    }
    if (!fieldsValid) return PutSense(request, kInvalidField);

    // The data phase the CDB asks for must be the one the host set up.
    const DWORD length = command.lengthBytes ? BigEndian(cdb + command.lengthOffset, command.lengthBytes) : 0;
    // A length of zero means no data phase, whatever direction the command names.
    const ScsiDirection direction = length ? command.direction : ScsiDirection::None;
    if (request.direction != direction || request.dataLength != length) {
        request.status = SS_ERR;
        request.hostStatus = ScsiHostStatus::DataOverrunUnderrun;
        // Nothing was moved, so the whole length is left over.
        request.residual = request.dataLength;
        return;
    }

    // INQUIRY still answers while the device is not ready.
    if (!m_ready && cdb[0] != kInquiry) return PutSense(request, kNotReady);
    // Used once and then removed. Malformed requests return earlier and do not use it up.
    const auto fail = m_failNext.find(cdb[0]);
    if (fail != m_failNext.end()) {
        const Sense sense = fail->second;
        m_failNext.erase(fail);
        return PutSense(request, sense);
    }
    // Handlers can rely on a zeroed buffer and write only what differs.
    if (direction == ScsiDirection::In) std::memset(request.data, 0, length);
    DWORD residual = 0;
    const Answer answer = command.run ? command.run(cdb, request.data, length, residual) : Answer{};
    if (answer) return PutSense(request, *answer);
    request.residual = residual;
}

SimulatedScsiDevice::Answer SimulatedScsiDevice::Inquiry(BYTE* data, DWORD length, DWORD& residual) const
{
    BYTE inquiry[kStandardInquiryLength] = {};
    inquiry[0] = m_identity.deviceType;
    inquiry[2] = 0x02; // SCSI-2
    inquiry[3] = 0x02; // response data format
    inquiry[4] = kStandardInquiryLength - 5;
    // Counts the bytes after byte 4: 36 - 5 = 31.
    PutPadded(inquiry + 8, m_identity.vendor, 8);
    PutPadded(inquiry + 16, m_identity.product, 16);
    PutPadded(inquiry + 32, m_identity.revision, 4);
    // A request for 96 bytes gets 36 and a residual of 60; a shorter request gets only the
    // beginning.
    const DWORD moved = std::min(length, kStandardInquiryLength);
    std::memcpy(data, inquiry, moved);
    residual = length - moved;
    return {};
}
