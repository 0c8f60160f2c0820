#pragma once
// A set of rows, as disjoint spans first..end - 1 in ascending order: the rows of a picture read so far when
// its parts are read side by side.
#include <utility>
#include <vector>

class RowSpans
{
public:
    using Span = std::pair<int, int>; // first, end

    void Add(int first, int end);
    void Clear() { m_spans.clear(); }
    bool Empty() const { return m_spans.empty(); }
    // Every row first..end - 1 is in the set.
    bool Covers(int first, int end) const;
    // The spans of this set's rows that are not in other.
    std::vector<Span> Less(const RowSpans& other) const;
    bool operator==(const RowSpans&) const = default;

private:
    std::vector<Span> m_spans;
};
