#pragma once
// A simulated Kodak 8650 on the SCSI bus. It takes packets through SEND(6) and answers RECEIVE(6) with its
// 3017-byte status block, and refuses (CHECK CONDITION, ILLEGAL REQUEST) what breaks the protocol: a packet
// whose header, length or value is wrong, a data packet that was not announced or that the status did not
// clear, a command before the status read that answers the last one, a job header that is not the printer's,
// planes of the wrong size, or an end before the whole picture. A refused packet also puts an error in the
// status until the host abandons the job.
//
// What the simulation decides where the printer's manual is not known: a new job takes the place of a sheet
// whose copies are still pending; the curves IST0, IST1 and IST2 map the 8-bit values of the first, second
// and third plane (blue, green, red) to the printed value, limited to 255; a gray plane passes through all
// three.
#include "testing/SimulatedPrinter.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class SimulatedKodak8650 : public SimulatedPrinter
{
public:
    // What a job header asked for.
    struct Job
    {
        int copies = 0;
        std::string paperSize, paperType, paperColor, laminate, format;
        int width = 0;
        int height = 0;
        bool rotate90 = false;
        bool mirror = false;
        std::string scaleX, scaleY; // "NO" or "YES n"
        bool toneCurves = false;
        std::array<std::vector<int>, 4> curves;
        bool center = false;
        std::string headerText;
    };
    enum class CopiesReport
    {
        StatusByte, // section 1, byte 0
        Text,       // "copiestoprint:N;" in the status text only
    };

    explicit SimulatedKodak8650(std::string product = "DS 8650 PS");

    void SetMediaIndex(BYTE index) { m_mediaIndex = index; }
    void SetCopiesReport(CopiesReport report) { m_copiesReport = report; }
    // Once `afterPackets` more data packets have been taken, the next `reads` status reads after an
    // announcement say "not ready".
    void SetBusyReads(int reads, int afterPackets = 0)
    {
        m_busyReads = reads;
        m_busyAfter = afterPackets;
    }
    // The n-th data packet from now (1 the next one) is refused.
    void RefuseDataPacket(int n) { m_refuseIn = n; }

    const std::vector<Job>& Jobs() const { return m_jobs; }
    // The packet commands in the order taken.
    const std::vector<int>& Commands() const { return m_commands; }
    // Why each refused command was refused.
    const std::vector<std::string>& Refusals() const { return m_refusals; }

    static constexpr DWORD kStatusBytes = 3017;

private:
    enum class Expect
    {
        Anything,
        Status, // the status read that answers the last command
    };

    Answer Send(const BYTE* packet, DWORD length);
    Answer Refuse(const std::string& why);
    Answer Data(const BYTE* data, DWORD length);
    bool ParseHeader(const std::string& text, Job& job, std::string& why) const;
    Answer EndJob();
    void FillStatus(BYTE* status);
    std::vector<BYTE> PrintedPixels() const;

    BYTE m_mediaIndex = 1;
    CopiesReport m_copiesReport = CopiesReport::StatusByte;
    int m_busyReads = 0;
    int m_busyAfter = 0;
    int m_refuseIn = 0;

    Expect m_expect = Expect::Anything;
    bool m_jobOpen = false;
    DWORD m_announced = 0;  // the length announced, 0 when none
    bool m_cleared = false; // the status read after the announcement said ready
    bool m_jobError = false;
    std::optional<Job> m_job; // the header taken in this job
    std::vector<std::vector<BYTE>> m_planes;
    std::vector<Job> m_jobs;
    std::vector<int> m_commands;
    std::vector<std::string> m_refusals;
};
