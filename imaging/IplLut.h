#pragma once
// A 256-entry lookup table in the image library's layout: keys 0..256, value i the output for input i
// (identity until set).
#include "platform/ipl/Ipl.h"

class CIplLut
{
public:
    CIplLut();
    virtual ~CIplLut() = default;
    CIplLut(const CIplLut&) = delete;
    CIplLut& operator=(const CIplLut&) = delete;

    IplLUT* GetLut() { return &m_lut; }
    int GetValue(int i) const { return m_values[i]; }
    void SetValue(int i, int value) { m_values[i] = value; }

private:
    IplLUT m_lut;
    int m_keys[257];
    int m_values[256];
};
