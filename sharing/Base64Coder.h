#pragma once
// The base64 coder of the mail attachments: bytes to the 64-character alphabet and back, without line breaks.
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

extern const std::string g_strBase64Alphabet;

class CMimeCoder
{
public:
    virtual ~CMimeCoder() = default;
    // The decoded bytes are appended to `out`; their count, or 0 at a character the code does not use.
    virtual int Decode(const std::string& text, std::vector<BYTE>& out) = 0;
    virtual std::string Encode(const BYTE* pBytes, int nCount) = 0;
};

class CBase64Coder : public CMimeCoder
{
public:
    int Decode(const std::string& text, std::vector<BYTE>& out) override;
    // Padded with '=' to a multiple of four characters.
    std::string Encode(const BYTE* pBytes, int nCount) override;

private:
    const BYTE* m_pInput = nullptr;
    int m_nInputSize = 0;
    int m_nBitCount = 0;
    DWORD m_dwAccumulator = 0;
};
