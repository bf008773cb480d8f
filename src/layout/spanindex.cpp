#include "layout/spanindex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// A key whose unsigned order is the order of the doubles, negative ones and infinities included.
std::uint64_t orderKey(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t(1) << 63);
}

// Sorts the spans by low. The spans of a long schedule's rows come in order already; those of its
// relationship lines are sorted by their keys in passes of a few bits each, a pass being skipped where every
// span has the same digit, which takes a fraction of the time of comparing them. Spans of equal low may come
// in any order: every question gathers the same spans whatever their order among equals.
void sortByLow(std::vector<SpanIndex::Span>& spans)
{
    auto const byLow = [](SpanIndex::Span const& a, SpanIndex::Span const& b) { return a.low < b.low; };
    if (std::is_sorted(spans.begin(), spans.end(), byLow))
        return;
    constexpr std::size_t kFew = 512;
    if (spans.size() < kFew || spans.size() > std::numeric_limits<std::uint32_t>::max() ||
        std::any_of(spans.begin(), spans.end(), [](SpanIndex::Span const& span) { return std::isnan(span.low); })) {
        std::sort(spans.begin(), spans.end(), byLow);
        return;
    }
    struct Keyed {
        std::uint64_t key;
        std::uint32_t at;
    };
    constexpr int kBits = 11;
    constexpr int kPasses = (64 + kBits - 1) / kBits;
    constexpr std::size_t kDigits = std::size_t(1) << kBits;
    std::size_t const count = spans.size();
    std::vector<Keyed> keyed(count);
    std::vector<std::uint32_t> counts(kPasses * kDigits, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t const key = orderKey(spans[i].low);
        keyed[i] = {key, static_cast<std::uint32_t>(i)};
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[pass * kDigits + ((key >> (pass * kBits)) & (kDigits - 1))];
    }
    std::vector<Keyed> other(count);
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t* const digits = &counts[pass * kDigits];
        int const shift = pass * kBits;
        if (digits[(keyed[0].key >> shift) & (kDigits - 1)] == count)
            continue;
        std::uint32_t next = 0;
        for (std::size_t digit = 0; digit < kDigits; ++digit) {
            std::uint32_t const here = digits[digit];
            digits[digit] = next;
            next += here;
        }
        for (Keyed const& entry : keyed)
            other[digits[(entry.key >> shift) & (kDigits - 1)]++] = entry;
        keyed.swap(other);
    }
    std::vector<SpanIndex::Span> sorted;
    sorted.reserve(count);
    for (Keyed const& entry : keyed)
        sorted.push_back(spans[entry.at]);
    spans.swap(sorted);
}

} // namespace

SpanIndex::SpanIndex(std::vector<Span> spans) : m_spans(std::move(spans))
{
    sortByLow(m_spans);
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
