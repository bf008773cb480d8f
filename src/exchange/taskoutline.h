#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "prjconv/prjconv/records.h"

namespace qvlexch {

// The outline of a Microsoft Project record: which tasks are summaries and which tasks each one spans.
// A summary is a task followed, in ID order, by tasks of a deeper outline level, whether or not the file
// flags it (older files give the outline level alone); a task flagged as summary with nothing under it spans
// nothing and is none. A record whose tasks do not all give their level has no outline.
class TaskOutline {
public:
    TaskOutline() = default;
    explicit TaskOutline(mpp::project_file const& file);

    bool isSummary(std::int32_t uid) const { return m_ranges.count(uid) != 0; }
    bool empty() const { return m_ranges.empty(); }
    // The unique IDs of the tasks under a summary that are not summaries themselves, in outline order; the
    // task itself for any other task.
    std::vector<std::int32_t> spanned(std::int32_t uid) const;
    // Every summary, in outline order.
    std::vector<std::int32_t> const& summaries() const { return m_summaries; }

private:
    // Unique IDs in outline order, and for each summary the range of that order it spans.
    std::vector<std::int32_t> m_order;
    std::vector<bool> m_isSummary;
    std::unordered_map<std::int32_t, std::pair<std::size_t, std::size_t>> m_ranges;
    std::vector<std::int32_t> m_summaries;
};

} // namespace qvlexch
