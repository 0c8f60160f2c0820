#include "station/RegistryApp.h"

#include <cerrno>
#include <cstdlib>

namespace {

// A stored number is decimal, or hexadecimal after "0x", taken as 64 bits and cut to 32 as the registry's
// DWORD; text that is no number reads as missing, like a value of the wrong type. Leading zeros are what a
// technician types to line numbers up, never octal: "01024" is 1024.
bool ParseDword(const std::string& text, UINT& out)
{
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t')
        ++s;
    if (!*s) return false;
    const char* digits = s + (*s == '-' || *s == '+');
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, hex ? 16 : 10);
    if (end == s || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end) return false;
    out = static_cast<UINT>(static_cast<unsigned long long>(v));
    return true;
}

} // namespace

CRegistryApp::CRegistryApp(std::string settingsPath) : m_profile(std::move(settingsPath)) {}

UINT CRegistryApp::GetProfileInt(const std::string& section, const std::string& key, int def)
{
    UINT v;
    if (auto text = m_profile.Read(section, key); text && ParseDword(*text, v)) return v;
    return static_cast<UINT>(def);
}

std::string CRegistryApp::GetProfileString(const std::string& section, const std::string& key,
                                           const std::string& def)
{
    return m_profile.Read(section, key).value_or(def);
}

BOOL CRegistryApp::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return m_profile.Write(section, key, std::to_string(value)) ? TRUE : FALSE;
}

BOOL CRegistryApp::WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value)
{
    return m_profile.Write(section, key, value) ? TRUE : FALSE;
}

int CRegistryApp::GetSettingInt(const std::string& section, const std::string& key, int def)
{
    int v = static_cast<int>(GetProfileInt(section, key, def));
    if (v == def) WriteProfileInt(section, key, def);
    return v;
}

std::string CRegistryApp::GetSettingString(const std::string& section, const std::string& key,
                                           const std::string& def)
{
    std::string v = GetProfileString(section, key, def);
    if (v == def) WriteProfileString(section, key, def);
    return v;
}
