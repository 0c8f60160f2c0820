#pragma once
// The TrueType font families a caption may use, with "Times New Roman" and "Arial" in front when installed.
// The font stepper indexes it, so it never stays empty.
#include "platform/gdi/FontFamilies.h"

#include <string>
#include <vector>

class CFontNameArray
{
public:
    // From the families installed on the system.
    void Fill();
    // From the given families: the TrueType ones, else the first scalable one, else "Times New Roman".
    void Fill(const std::vector<FontFamily>& families);

    // The first entry equal to the name, byte for byte; 0 when none is.
    int Find(const std::string& name) const;

    int GetSize() const { return static_cast<int>(m_names.size()); }
    const std::string& GetAt(int index) const { return m_names.at(static_cast<size_t>(index)); }
    const std::string& operator[](int index) const { return GetAt(index); }

private:
    std::vector<std::string> m_names;
};
