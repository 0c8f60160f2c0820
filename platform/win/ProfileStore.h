#pragma once
// The per-user settings profile: one INI file, one [section] per settings section. Section and key names
// compare without regard to case and keep the spelling first written. Every write goes to disk at once,
// atomically and under a file lock, so that several threads and processes can read and write it and a power
// cut never tears it.
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ProfileStore
{
public:
    explicit ProfileStore(std::string path);

    const std::string& Path() const { return m_path; }

    std::optional<std::string> Read(const std::string& section, const std::string& key);
    // Stores `value`; the file is rewritten only when the stored text differs. False when the file cannot be
    // written.
    bool Write(const std::string& section, const std::string& key, const std::string& value);

    // The default location: $XDG_CONFIG_HOME (or ~/.config) / Tarvo / <program name>.ini.
    static std::string DefaultPath(const std::string& programName);

private:
    struct Entry
    {
        std::string key;
        std::string value;
    };
    struct Section
    {
        std::string name;
        std::vector<Entry> entries;
    };

    void ReloadIfChanged();
    void Parse(const std::string& text);
    std::string Serialise() const;
    Section* FindSection(const std::string& name);
    static Entry* FindEntry(Section& s, const std::string& key);

    const std::string m_path;
    std::mutex m_mutex;
    std::vector<Section> m_sections;
    // Identity of the file last read, to notice another process's write.
    ino_t m_ino = 0;
    long long m_mtimeNs = -1;
    off_t m_size = -1;
};
