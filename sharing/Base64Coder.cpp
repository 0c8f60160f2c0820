#include "sharing/Base64Coder.h"

#include <array>

const std::string g_strBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string CBase64Coder::Encode(const BYTE* pBytes, int nCount)
{
    m_pInput = pBytes;
    m_nInputSize = nCount;
    m_nBitCount = 0;
    m_dwAccumulator = 0;
    std::string text;
    text.reserve(static_cast<size_t>((nCount + 2) / 3 * 4));
    int next = 0;
    // Six bits at a time from the most significant end; bytes are read in as the accumulator runs short.
    while (next < m_nInputSize || m_nBitCount > 0) {
        if (m_nBitCount < 6 && next < m_nInputSize) {
            m_dwAccumulator = (m_dwAccumulator << 8) | m_pInput[next++];
            m_nBitCount += 8;
            continue;
        }
        DWORD group;
        if (m_nBitCount >= 6) {
            m_nBitCount -= 6;
            group = (m_dwAccumulator >> m_nBitCount) & 0x3F;
        } else {
            group = (m_dwAccumulator << (6 - m_nBitCount)) & 0x3F; // the last bits, padded with zeros
            m_nBitCount = 0;
        }
        text += g_strBase64Alphabet[group];
    }
    while (text.size() % 4 != 0)
        text += '=';
    return text;
}

int CBase64Coder::Decode(const std::string& text, std::vector<BYTE>& out)
{
    constexpr signed char kInvalid = -1;
    constexpr signed char kSkip = -2;
    std::array<signed char, 256> table;
    table.fill(kInvalid);
    for (size_t i = 0; i < g_strBase64Alphabet.size(); ++i)
        table[static_cast<BYTE>(g_strBase64Alphabet[i])] = static_cast<signed char>(i);
    table['='] = kSkip;

    const size_t start = out.size();
    m_nBitCount = 0;
    m_dwAccumulator = 0;
    for (const char c : text) {
        // Every byte is looked up whole: a byte above 0x7F is no character of the alphabet.
        const signed char value = table[static_cast<BYTE>(c)];
        if (value == kInvalid) {
            out.resize(start);
            return 0;
        }
        if (value == kSkip) continue;
        m_dwAccumulator = (m_dwAccumulator << 6) | static_cast<DWORD>(value);
        m_nBitCount += 6;
        if (m_nBitCount >= 8) {
            m_nBitCount -= 8;
            out.push_back(static_cast<BYTE>(m_dwAccumulator >> m_nBitCount));
        }
    }
    return static_cast<int>(out.size() - start);
}
