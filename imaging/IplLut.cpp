/*
 * Points m_lut at the object's own arrays, so SetValue shows through GetLut.
 */
#include "imaging/IplLut.h"

CIplLut::CIplLut()
{
    for (int i = 0; i <= 256; ++i)
        m_keys[i] = i;
    for (int i = 0; i < 256; ++i)
        m_values[i] = i;
    m_lut = IplLUT{257, m_keys, m_values, 0, 0};
}
