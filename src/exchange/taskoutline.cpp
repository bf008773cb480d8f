#include "exchange/taskoutline.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_set>

namespace qvlexch {

bool projectSummaryRow(mpp::project_task const& task, bool xml)
{
    return task.id == 0 && (xml || task.outline_level.empty() || task.outline_level == "0");
}

namespace {

// The task's outline level, from its level or else from the depth of its dotted outline number; -1 when it
// gives neither.
int levelOf(mpp::project_task const& task)
{
    std::string const& level = task.outline_level;
    if (!level.empty() && level.size() < 6 && level.find_first_not_of("0123456789") == std::string::npos)
        return std::stoi(level);
    std::string const& number = task.outline_number;
    if (!number.empty() && number.find_first_not_of("0123456789.") == std::string::npos)
        return number == "0" ? 0 : static_cast<int>(std::count(number.begin(), number.end(), '.')) + 1;
    return -1;
}

} // namespace

TaskOutline::TaskOutline(mpp::project_file const& file)
{
    std::vector<std::tuple<std::int32_t, std::int32_t, int>> tasks; // ID, unique ID, level
    tasks.reserve(file.tasks.size());
    for (auto const& entry : file.tasks) {
        if (!entry.second)
            continue;
        int const level = levelOf(*entry.second);
        if (level < 0)
            return;
        tasks.emplace_back(entry.second->id, entry.second->uid, level);
        m_tasks[entry.second->uid] = entry.second.get();
    }
    // The outline runs in ID order; the unique ID only breaks ties of a file that repeats IDs.
    std::sort(tasks.begin(), tasks.end());
    std::size_t const count = tasks.size();
    m_order.reserve(count);
    m_isSummary.assign(count, false);
    for (auto const& task : tasks)
        m_order.push_back(std::get<1>(task));
    // Each summary spans the tasks after it up to the next of its own level or higher; a stack of the open
    // summaries finds every end in one pass.
    std::vector<std::size_t> open;
    auto close = [&](std::size_t at, int level) {
        while (!open.empty() && std::get<2>(tasks[open.back()]) >= level) {
            std::size_t const first = open.back();
            open.pop_back();
            if (at > first + 1) {
                m_isSummary[first] = true;
                m_ranges[m_order[first]] = {first + 1, at};
            }
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        close(i, std::get<2>(tasks[i]));
        open.push_back(i);
    }
    close(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        if (m_isSummary[i])
            m_summaries.push_back(m_order[i]);
    }
}

std::vector<std::int32_t> TaskOutline::spanned(std::int32_t uid) const
{
    auto const range = m_ranges.find(uid);
    if (range == m_ranges.end())
        return {uid};
    std::vector<std::int32_t> tasks;
    for (std::size_t i = range->second.first; i < range->second.second; ++i) {
        if (!m_isSummary[i])
            tasks.push_back(m_order[i]);
    }
    return tasks;
}

bool TaskOutline::followsItsLinks(std::int32_t uid) const
{
    auto const task = m_tasks.find(uid);
    if (task == m_tasks.end())
        return false;
    mpp::project_task const& t = *task->second;
    bool const pushedOnlyLater =
        t.constraint_type == mpp::as_soon_as_possible || t.constraint_type == mpp::as_late_as_possible ||
        t.constraint_type == mpp::start_no_earlier_than || t.constraint_type == mpp::finish_no_earlier_than;
    return t.actual_start == 0 && t.actual_finish == 0 && pushedOnlyLater;
}

std::vector<std::int32_t> TaskOutline::answering(std::int32_t uid, std::initializer_list<std::int32_t> types,
                                                 bool forward) const
{
    std::vector<std::int32_t> const tasks = spanned(uid);
    if (!isSummary(uid))
        return tasks;
    std::unordered_set<std::int32_t> const under(tasks.begin(), tasks.end());
    // The links between the tasks under the summary that carry a start (or a finish) along: none leads,
    // and the task they lead to keeps to them. Edges run from the task that answers to the one it answers
    // for.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> edges;
    std::unordered_set<std::int32_t> entered;
    for (std::int32_t const to : tasks) {
        if (!followsItsLinks(to))
            continue;
        for (mpp::task_dep const& link : m_tasks.at(to)->predecessors) {
            bool const carries = std::find(types.begin(), types.end(), link.type) != types.end();
            if (!carries || link.uid == to || !under.count(link.uid) || link.link_lag.signedSeconds() < 0)
                continue;
            std::int32_t const from = forward ? link.uid : to;
            std::int32_t const into = forward ? to : link.uid;
            edges[from].push_back(into);
            entered.insert(into);
        }
    }
    // Those no such link enters answer for all they reach; tasks only a loop reaches answer for themselves.
    std::unordered_set<std::int32_t> reached;
    std::vector<std::int32_t> pending;
    for (std::int32_t const task : tasks) {
        if (!entered.count(task))
            pending.push_back(task);
    }
    while (!pending.empty()) {
        std::int32_t const task = pending.back();
        pending.pop_back();
        auto const out = edges.find(task);
        if (out == edges.end())
            continue;
        for (std::int32_t const next : out->second) {
            if (reached.insert(next).second)
                pending.push_back(next);
        }
    }
    std::vector<std::int32_t> kept;
    for (std::int32_t const task : tasks) {
        if (!reached.count(task))
            kept.push_back(task);
    }
    return kept;
}

std::vector<std::int32_t> TaskOutline::startsHeldBack(std::int32_t uid) const
{
    return answering(uid, {mpp::finish_to_start, mpp::start_to_start}, true);
}

std::vector<std::int32_t> TaskOutline::finishesWaitedFor(std::int32_t uid) const
{
    return answering(uid, {mpp::finish_to_start, mpp::finish_to_finish}, false);
}

std::vector<std::int32_t> TaskOutline::openingTasks(std::int32_t uid) const
{
    std::vector<std::int32_t> const tasks = spanned(uid);
    if (!isSummary(uid))
        return tasks;
    std::int64_t earliest = 0;
    for (std::int32_t const task : tasks) {
        std::int64_t const start = m_tasks.at(task)->start;
        if (start != 0 && (earliest == 0 || start < earliest))
            earliest = start;
    }
    std::vector<std::int32_t> opening;
    for (std::int32_t const task : tasks) {
        if (m_tasks.at(task)->start == earliest)
            opening.push_back(task);
    }
    // Without dates the file says nothing of which task opens it.
    return earliest == 0 ? startsHeldBack(uid) : opening;
}

std::vector<std::int32_t> TaskOutline::closingTasks(std::int32_t uid) const
{
    std::vector<std::int32_t> const tasks = spanned(uid);
    if (!isSummary(uid))
        return tasks;
    std::int64_t latest = 0;
    for (std::int32_t const task : tasks) {
        std::int64_t const finish = m_tasks.at(task)->finish;
        if (finish != 0 && (latest == 0 || latest < finish))
            latest = finish;
    }
    std::vector<std::int32_t> closing;
    for (std::int32_t const task : tasks) {
        if (m_tasks.at(task)->finish == latest)
            closing.push_back(task);
    }
    return latest == 0 ? finishesWaitedFor(uid) : closing;
}

} // namespace qvlexch
