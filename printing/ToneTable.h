#pragma once
// A grid of 16-bit tone values, rows by columns, from the program's "TBL" resources or from a file. The Kodak
// driver sends its rows as the printer's tone curves.
//
// Format: 41 header words, then rows x columns value words, row after row. The first two bytes "mm" mean that
// every word is big-endian, anything else little-endian; header word 4 (byte 8) is the row count, word 5 the
// column count; the other header words are kept as read.
#include "platform/win/WinTypes.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CToneTable
{
public:
    static constexpr int kHeaderWords = 41;
    // Larger grids are not tone tables.
    static constexpr DWORD kMaxValues = 1u << 20;

    // False when the resource is missing, the file does not open, or the table is malformed or shorter than
    // its header says; the table is not loaded then.
    BOOL LoadFromResource(int id);
    BOOL LoadFromFile(const std::string& path);
    BOOL IsLoaded() const { return m_values.has_value(); }
    // 0 outside the grid.
    int GetValue(int row, int column) const;

private:
    BOOL Read(std::span<const BYTE> bytes);
    int Rows() const { return m_header[4]; }
    int Columns() const { return m_header[5]; }

    std::array<WORD, kHeaderWords> m_header{};
    std::optional<std::vector<WORD>> m_values;
};
