#include "exchange/taskoutline.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace qvlexch {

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

} // namespace qvlexch
