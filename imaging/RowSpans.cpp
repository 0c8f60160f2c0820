/*
 * Keeps a sorted list of half-open row spans. Add merges spans that overlap or merely touch, so
 * gaps always remain between them; Covers and Less rely on that order.
 */
#include "imaging/RowSpans.h"

#include <algorithm>

void RowSpans::Add(int first, int end)
{
    if (first >= end) return;
    // The spans that touch or overlap the new one are merged into it.
    auto from = std::lower_bound(m_spans.begin(), m_spans.end(), first,
                                 [](const Span& span, int row) { return span.second < row; });
    auto to = from;
    // Adding 4..6 to {0,4} and {6,9} absorbs both and leaves the single span {0,9}.
    for (; to != m_spans.end() && to->first <= end; ++to) {
        first = std::min(first, to->first);
        end = std::max(end, to->second);
    }
    from = m_spans.erase(from, to);
    m_spans.insert(from, Span{first, end});
}

bool RowSpans::Covers(int first, int end) const
{
    if (first >= end) return true;
    // A covered range must lie within one span, as touching spans are never kept apart.
    const auto span = std::lower_bound(m_spans.begin(), m_spans.end(), first,
                                       [](const Span& s, int row) { return s.second <= row; });
    return span != m_spans.end() && span->first <= first && end <= span->second;
}

std::vector<RowSpans::Span> RowSpans::Less(const RowSpans& other) const
{
    std::vector<Span> rest;
    auto o = other.m_spans.begin();
    for (Span span : m_spans) {
        // The other's spans that end before this one starts take nothing from it.
        while (o != other.m_spans.end() && o->second <= span.first)
            ++o;
        // o stays put, since one of the other's spans may reach into the next span here. {0,10}
        // less {3,5} gives {0,3} and {5,10}.
        for (auto p = o; p != other.m_spans.end() && p->first < span.second; ++p) {
            if (p->first > span.first) rest.push_back({span.first, p->first});
            span.first = std::max(span.first, p->second);
        }
        if (span.first < span.second) rest.push_back(span);
    }
    return rest;
}
