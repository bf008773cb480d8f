#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>

#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/cpmparams.h"
#include "model/cpmresults.h"

namespace pt = boost::posix_time;

namespace {

bool isFindingType(ExplanationType type)
{
    return type >= OpenStartExplanation && type <= NonExemptConstraintExplanation;
}

// Natural ID order. IDs whose components compare equal ("A1" and "A01") fall back to their text, so that
// neither the order of the findings nor which explanations get used depends on when an activity was added.
bool inIdOrder(Activity const* a, Activity const* b)
{
    if (*a < *b)
        return true;
    if (*b < *a)
        return false;
    return a->getId() < b->getId();
}

// Flags only mark a date and a hammock takes its dates from others: neither is logic to judge.
bool isChecked(Activity const* activity)
{
    Activity::Type const type = activity->getType();
    return type == Activity::Task || type == Activity::StartMilestone || type == Activity::FinishMilestone;
}

// A check that tolerates a number of offenders. Explanations are spent in list (ID) order and only as many
// as the limit needs, so the in-use flags show which explanations actually carried the check.
CPMResultType judgeCount(std::vector<Activity const*> const& findings,
                         ActivityManager::ExplanationTable& table, std::int32_t limit)
{
    // Wider than both operands, so a negative limit compares as the number it is.
    auto unexplained = static_cast<std::int64_t>(findings.size());
    if (unexplained <= limit)
        return CPMResultType::Passed;
    for (Activity const* activity : findings) {
        auto const found = table.find(activity);
        if (found == table.end())
            continue;
        found->second.m_inUse = true;
        if (--unexplained <= limit)
            break;
    }
    return unexplained <= limit ? CPMResultType::Explained : CPMResultType::Failed;
}

// A check that tolerates no offender: every finding needs its explanation.
CPMResultType judgeEach(std::vector<Activity const*> const& findings,
                        ActivityManager::ExplanationTable& table)
{
    if (findings.empty())
        return CPMResultType::Passed;
    std::size_t explained = 0;
    for (Activity const* activity : findings) {
        auto const found = table.find(activity);
        if (found == table.end())
            continue;
        found->second.m_inUse = true;
        ++explained;
    }
    return explained == findings.size() ? CPMResultType::Explained : CPMResultType::Failed;
}

void dropExplained(std::vector<Activity const*>& findings, ActivityManager::ExplanationTable const& table)
{
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&table](Activity const* activity) { return table.count(activity) != 0; }),
                   findings.end());
}

} // namespace

// ---- CPM checker

bool ActivityManager::runCPMChecker(CPMParams const& limits, CPMResults& results,
                                    std::function<bool(Activity const*)> const& isCritical)
{
    // Refused before anything changes, so that a failed start leaves the previous run's findings intact.
    if (!isCritical)
        throw std::bad_function_call();

    pt::ptime const now = schedule::now();
    results.m_date = pt::ptime(now.date(), pt::seconds(now.time_of_day().total_seconds()));
    for (auto& findings : m_checkerFindings)
        findings.clear();
    m_percentCritical = 0.0;

    auto& openStarts = m_checkerFindings[OpenStartExplanation];
    auto& openFinishes = m_checkerFindings[OpenFinishExplanation];
    auto& constrained = m_checkerFindings[NonExemptConstraintExplanation];
    auto& lags = m_checkerFindings[ExcessiveLagExplanation];
    auto& durations = m_checkerFindings[ExcessiveDurationExplanation];
    auto& freeFloats = m_checkerFindings[ExcessiveFreeFloatExplanation];
    auto& totalFloats = m_checkerFindings[ExcessiveTotalFloatExplanation];

    std::vector<Activity const*> ordered(m_activities.begin(), m_activities.end());
    std::sort(ordered.begin(), ordered.end(), inIdOrder);

    std::size_t critical = 0;
    for (Activity const* activity : ordered) {
        if (!isChecked(activity))
            continue;
        if (activity->getPredecessors().empty())
            openStarts.push_back(activity);
        if (activity->getSuccessors().empty())
            openFinishes.push_back(activity);
        if (activity->getConstraint().type != AsSoonAsPossible)
            constrained.push_back(activity);
        auto const& successors = activity->getSuccessors();
        if (std::any_of(successors.begin(), successors.end(), [&limits](Relationship const& relationship) {
                return relationship.m_lag.count > limits.m_excessLag;
            }))
            lags.push_back(activity);
        if (activity->getOriginalDuration().count > limits.m_excessDuration)
            durations.push_back(activity);
        if (activity->getFreeFloat().count > limits.m_excessFreeFloat)
            freeFloats.push_back(activity);
        if (activity->getTotalFloat().count > limits.m_excessTotalFloat)
            totalFloats.push_back(activity);
        if (isCritical(activity))
            ++critical;
    }

    // Flags and hammocks are not judged but still make up the schedule, so they count in the whole. An empty
    // schedule has no critical share at all, which no sensible minimum accepts.
    if (!ordered.empty())
        m_percentCritical = 100.0 * static_cast<double>(critical) / static_cast<double>(ordered.size());
    bool const percentPassed = limits.m_minimumPercentCritical < m_percentCritical &&
                               m_percentCritical < limits.m_maximumPercentCritical;
    results.m_percentCritical = percentPassed ? CPMResultType::Passed : CPMResultType::Failed;

    results.m_openStarts = judgeCount(openStarts, m_explanations[OpenStartExplanation], limits.m_openStarts);
    results.m_openFinishes =
        judgeCount(openFinishes, m_explanations[OpenFinishExplanation], limits.m_openFinishes);
    results.m_constraints =
        judgeCount(constrained, m_explanations[NonExemptConstraintExplanation], limits.m_constraints);
    results.m_excessLag = judgeEach(lags, m_explanations[ExcessiveLagExplanation]);
    results.m_excessDuration = judgeEach(durations, m_explanations[ExcessiveDurationExplanation]);
    results.m_excessFreeFloat = judgeEach(freeFloats, m_explanations[ExcessiveFreeFloatExplanation]);
    results.m_excessTotalFloat = judgeEach(totalFloats, m_explanations[ExcessiveTotalFloatExplanation]);

    CPMResultType const judged[] = {
        results.m_openStarts,     results.m_openFinishes,    results.m_constraints,     results.m_excessLag,
        results.m_excessDuration, results.m_excessFreeFloat, results.m_excessTotalFloat};
    results.m_passed =
        percentPassed && std::none_of(std::begin(judged), std::end(judged),
                                      [](CPMResultType r) { return r == CPMResultType::Failed; });
    results.m_params = limits;

    // What the view walks through afterwards are the findings still wanting an answer.
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type)
        dropExplained(m_checkerFindings[type], m_explanations[type]);
    return true;
}

// ---- Explanations

bool ActivityManager::hasExplanation(ExplanationType type, Activity const* activity) const
{
    // No check reports findings of any other type, so none of them can be left unexplained.
    if (!isFindingType(type))
        return true;
    return m_explanations[type].count(activity) != 0;
}

Explanation ActivityManager::getExplanation(ExplanationType type, Activity const* activity) const
{
    if (activity == nullptr) {
        LOG(ERROR) << "Attempt to get explanation for null activity";
        throw std::runtime_error("Attempt to get explanation for null activity");
    }
    if (!isFindingType(type)) {
        LOG(ERROR) << "Invalid explanation type requested";
        throw std::runtime_error("invalid explanation type requested");
    }
    auto const found = m_explanations[type].find(activity);
    if (found == m_explanations[type].end()) {
        LOG(ERROR) << "No explanation for requested activity";
        throw std::runtime_error("no explanation for requested activity");
    }
    return found->second;
}

bool ActivityManager::setExplanation(Activity const* activity, Explanation const& explanation)
{
    if (!isFindingType(explanation.m_type)) {
        LOG(ERROR) << "Unknown explanation type in setExplanation";
        return false;
    }
    // Only activities this manager owns are forgotten again when deleted; any other key could dangle.
    if (activity == nullptr || findActivity(activity) == m_activities.end()) {
        LOG(ERROR) << "Attempt to explain an activity not in the ActivityManager.";
        return false;
    }
    m_explanations[explanation.m_type][activity] = explanation;
    return true;
}

std::unordered_multimap<Activity const*, Explanation> ActivityManager::getCombinedExplanations() const
{
    std::unordered_multimap<Activity const*, Explanation> combined;
    combined.reserve(getExplanationCount());
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type) {
        std::vector<Activity const*> keys;
        keys.reserve(m_explanations[type].size());
        for (auto const& entry : m_explanations[type])
            keys.push_back(entry.first);
        // Inserted in a fixed order, so that entries sharing a key come out the same way on every run.
        std::sort(keys.begin(), keys.end(), inIdOrder);
        for (Activity const* activity : keys)
            combined.emplace(activity, m_explanations[type].at(activity));
    }
    return combined;
}

void ActivityManager::setAllExplanation(
    std::unordered_multimap<Activity const*, Explanation> const& explanations)
{
    for (auto& table : m_explanations)
        table.clear();
    for (auto const& entry : explanations)
        setExplanation(entry.first, entry.second);
}

std::uint32_t ActivityManager::getExplanationCount() const
{
    std::size_t count = 0;
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type)
        count += m_explanations[type].size();
    return static_cast<std::uint32_t>(count);
}

void ActivityManager::resetExpInUse()
{
    for (auto& table : m_explanations) {
        for (auto& entry : table)
            entry.second.m_inUse = false;
    }
}
