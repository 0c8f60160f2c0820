#pragma once
// The settings base of the application object: the profile calls and the two getters through which every part
// of the station reads its settings.
#include "platform/win/ProfileStore.h"
#include "platform/win/WinTypes.h"

#include <string>

class CRegistryApp
{
public:
    explicit CRegistryApp(std::string settingsPath);
    virtual ~CRegistryApp() = default;
    CRegistryApp(const CRegistryApp&) = delete;
    CRegistryApp& operator=(const CRegistryApp&) = delete;

    // Reads a setting and, when the value read equals the default, writes the default back, so that every
    // setting read stands in the profile afterwards.
    virtual int GetSettingInt(const std::string& section, const std::string& key, int def);
    // The same for text; the value and the default are compared byte by byte.
    virtual std::string GetSettingString(const std::string& section, const std::string& key,
                                         const std::string& def);

    // The plain profile calls: reads without write-back, and every write.
    UINT GetProfileInt(const std::string& section, const std::string& key, int def);
    std::string GetProfileString(const std::string& section, const std::string& key, const std::string& def);
    BOOL WriteProfileInt(const std::string& section, const std::string& key, int value);
    BOOL WriteProfileString(const std::string& section, const std::string& key, const std::string& value);

    ProfileStore& Profile() { return m_profile; }

private:
    ProfileStore m_profile;
};
