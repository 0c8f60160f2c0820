/*
 * Loads a tone grid from a resource or a file and serves single values from it. Both loaders drop
 * the old table first, then pass the raw bytes to Read, which settles the byte order and checks
 * the size before it stores the values. A failed load therefore leaves no table, and GetValue
 * answers 0.
 */
#include "printing/ToneTable.h"

#include "resources/CustomResources.h"

#include <fstream>

namespace {

constexpr std::size_t kHeaderBytes = CToneTable::kHeaderWords * 2;

WORD WordAt(std::span<const BYTE> bytes, std::size_t index, bool bigEndian)
{
    // The bytes 01 02 give 258 as big-endian and 513 as little-endian.
    const BYTE first = bytes[2 * index], second = bytes[2 * index + 1];
    return static_cast<WORD>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

} // namespace

BOOL CToneTable::LoadFromResource(int id)
{
    m_values.reset();
    const std::vector<BYTE> resource = fp::res::LoadCustomResource("TBL", id);
    return !resource.empty() && Read(resource);
}

BOOL CToneTable::LoadFromFile(const std::string& path)
{
    m_values.reset();
    std::ifstream file(path, std::ios::binary);
    if (!file) return FALSE;
    // Never more than the largest table can need, whatever the file.
    std::vector<BYTE> bytes(kHeaderBytes + 2 * std::size_t{kMaxValues});
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Cut to what was really read; otherwise the buffer's zero fill would pass Read's length check
    // as data.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return Read(bytes);
}

BOOL CToneTable::Read(std::span<const BYTE> bytes)
{
    if (bytes.size() < kHeaderBytes) return FALSE;
    const bool bigEndian = bytes[0] == 'm' && bytes[1] == 'm';
    for (int i = 0; i < kHeaderWords; ++i)
        m_header[i] = WordAt(bytes, i, bigEndian);

    // Even 65535 x 65535 = 4294836225 fits a DWORD, so the product cannot wrap below the limit.
    const DWORD count = static_cast<DWORD>(Rows()) * static_cast<DWORD>(Columns());
    // A short table would print with curves that fall to 0 where its data ends.
    if (count > kMaxValues || bytes.size() - kHeaderBytes < 2 * std::size_t{count}) return FALSE;
    const std::span<const BYTE> data = bytes.subspan(kHeaderBytes);
    std::vector<WORD> values(count);
    for (DWORD i = 0; i < count; ++i)
        values[i] = WordAt(data, i, bigEndian);
    m_values = std::move(values);
    return TRUE;
}

int CToneTable::GetValue(int row, int column) const
{
    if (!m_values || row < 0 || row >= Rows() || column < 0 || column >= Columns()) return 0;
    return (*m_values)[static_cast<std::size_t>(row) * Columns() + column];
}
