#pragma once

// Which of many spans [low, high] reach a given stretch: how an organisation answers "what can be on this
// page" in time that grows with the answer, not with the schedule, so that a paint visits only what can show.

#include <cstddef>
#include <cstdint>
#include <vector>

class SpanIndex {
public:
    struct Span {
        double low = 0.0;
        double high = 0.0;
        std::uint32_t id = 0;
    };

    SpanIndex() = default;
    // A span whose high is below its low is kept as given and never reaches anything.
    explicit SpanIndex(std::vector<Span> spans);

    // Appends the id of every span that meets [low, high], ends included, once per span and in no particular
    // order.
    void query(double low, double high, std::vector<std::uint32_t>& ids) const;
    // The ids of the spans that meet [low, high], ascending, each once however many of its spans meet it.
    std::vector<std::uint32_t> idsMeeting(double low, double high) const;
    std::size_t size() const { return m_spans.size(); }

private:
    // Sorted by low.
    std::vector<Span> m_spans;
    // A complete binary tree over m_spans, leaves from m_leaves on: the highest high under each node.
    std::vector<double> m_highest;
    std::size_t m_leaves = 0;
};
