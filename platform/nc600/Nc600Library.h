#pragma once
// The Fuji NC600 printer library loaded at run time by its own name, with its entry points bound by name.
// A name the module does not have stays unbound (null).
#include "platform/nc600/Nc600Api.h"

#include <string>

class Nc600Library
{
public:
    Nc600Library() = default;
    ~Nc600Library() { Unload(); }
    Nc600Library(const Nc600Library&) = delete;
    Nc600Library& operator=(const Nc600Library&) = delete;

    // Loads the module ("NC600API" is the file libNC600API.so on the library path) and binds every entry
    // point; FALSE when the module does not load.
    BOOL Load(const std::string& module);
    void Unload();
    bool IsLoaded() const { return m_module != nullptr; }

    // The entry point of that name, or null.
    NC600_PROC Find(const char* name) const;
    template <class Proc> Proc Get(const char* name) const { return reinterpret_cast<Proc>(Find(name)); }
    int BoundCount() const;

    // The file a module name stands for.
    static std::string FileName(const std::string& module);

private:
    void* m_module = nullptr;
    std::array<NC600_PROC, kNc600EntryPoints> m_procs{};
};
