#include "layout/spanindex.h"

#include <algorithm>
#include <limits>
#include <utility>

SpanIndex::SpanIndex(std::vector<Span> spans) : m_spans(std::move(spans))
{
    std::sort(m_spans.begin(), m_spans.end(), [](Span const& a, Span const& b) { return a.low < b.low; });
    m_leaves = 1;
    while (m_leaves < m_spans.size())
        m_leaves *= 2;
    m_highest.assign(2 * m_leaves, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < m_spans.size(); ++i)
        m_highest[m_leaves + i] = m_spans[i].high;
    for (std::size_t node = m_leaves - 1; node > 0; --node)
        m_highest[node] = std::max(m_highest[2 * node], m_highest[2 * node + 1]);
}

void SpanIndex::query(double low, double high, std::vector<std::uint32_t>& ids) const
{
    if (m_spans.empty() || !(low <= high))
        return;
    // Only spans starting at or before high can meet the stretch; of those, a subtree whose highest end lies
    // below low holds none that does.
    std::size_t const end = static_cast<std::size_t>(
        std::upper_bound(m_spans.begin(), m_spans.end(), high,
                         [](double value, Span const& span) { return value < span.low; }) -
        m_spans.begin());
    if (end == 0)
        return;
    struct Node {
        std::size_t index, first, count;
    };
    std::vector<Node> pending{{1, 0, m_leaves}};
    while (!pending.empty()) {
        Node const node = pending.back();
        pending.pop_back();
        if (node.first >= end || m_highest[node.index] < low)
            continue;
        if (node.count == 1) {
            ids.push_back(m_spans[node.first].id);
            continue;
        }
        std::size_t const half = node.count / 2;
        pending.push_back({2 * node.index + 1, node.first + half, half});
        pending.push_back({2 * node.index, node.first, half});
    }
}

std::vector<std::uint32_t> SpanIndex::idsMeeting(double low, double high) const
{
    std::vector<std::uint32_t> ids;
    query(low, high, ids);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
