#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "prjconv/prjconv/records.h"

namespace qvlexch {

// Whether the task is the project's own summary row, which Microsoft Project writes first and which is no
// work of the project: an XML file marks it by its ID (0) alone; an MPX file writes it at outline level 0 (or
// without an outline level).
bool projectSummaryRow(mpp::project_task const& task, bool xml);

// The outline of a Microsoft Project record: which tasks are summaries and which tasks each one spans.
// A summary is a task followed, in ID order, by tasks of a deeper outline level, whether or not the file
// flags it (older files give the outline level alone); a task flagged as summary with nothing under it spans
// nothing and is none. A record whose tasks do not all give their level has no outline.
//
// A link of a summary holds for the tasks under it as the summary's dates come from them: its start is
// their earliest start, its finish their latest finish. The tasks each kind of link needs are answered
// here; for any task that is no summary, the task itself. The answers hold only while the record lives.
class TaskOutline {
public:
    TaskOutline() = default;
    explicit TaskOutline(mpp::project_file const& file);

    bool isSummary(std::int32_t uid) const { return m_ranges.count(uid) != 0; }
    bool empty() const { return m_ranges.empty(); }
    // Every summary, in outline order.
    std::vector<std::int32_t> const& summaries() const { return m_summaries; }
    // The tasks under a summary that are not summaries themselves, in outline order.
    std::vector<std::int32_t> spanned(std::int32_t uid) const;

    // The tasks a link into the summary's start holds back: each task under it, but one that follows
    // another of them (finish-to-start or start-to-start, no lead) cannot start before that one and is held
    // through it.
    std::vector<std::int32_t> startsHeldBack(std::int32_t uid) const;
    // The tasks whose finishes a link from the summary's finish waits for: each task under it, but one
    // followed by another of them (finish-to-start or finish-to-finish, no lead) finishes no later than that
    // one.
    std::vector<std::int32_t> finishesWaitedFor(std::int32_t uid) const;
    // The tasks that open the summary in the file (its earliest start), for a link from its start.
    std::vector<std::int32_t> openingTasks(std::int32_t uid) const;
    // The tasks that close it in the file (its latest finish), for a link into its finish.
    std::vector<std::int32_t> closingTasks(std::int32_t uid) const;

private:
    // Whether the task keeps to the logic into it: unstarted, and with no constraint that may pull it
    // earlier than its predecessors allow.
    bool followsItsLinks(std::int32_t uid) const;
    // The tasks under the summary less those that reach, along the links between them of the given types
    // (forward: from a task that no such link leads to; backward: to one that no such link leaves), another
    // task that answers for them.
    std::vector<std::int32_t> answering(std::int32_t uid, std::initializer_list<std::int32_t> types,
                                        bool forward) const;

    // Unique IDs in outline order, and for each summary the range of that order it spans.
    std::vector<std::int32_t> m_order;
    std::vector<bool> m_isSummary;
    std::unordered_map<std::int32_t, std::pair<std::size_t, std::size_t>> m_ranges;
    std::vector<std::int32_t> m_summaries;
    std::unordered_map<std::int32_t, mpp::project_task const*> m_tasks;
};

} // namespace qvlexch
