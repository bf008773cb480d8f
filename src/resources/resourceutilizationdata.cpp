#include "resources/resourceutilizationdata.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::BaseUnit;
using schedule::RealBasePeriod;

pt::ptime snapStart(BaseUnit unit, pt::ptime const& t)
{
    if (t.is_special())
        return t;
    gr::date const d = t.date();
    pt::time_duration const tod = t.time_of_day();
    switch (unit) {
    case schedule::Seconds:
        return pt::ptime(d, pt::time_duration(tod.hours(), tod.minutes(), tod.seconds()));
    case schedule::Minutes:
        return pt::ptime(d, pt::time_duration(tod.hours(), tod.minutes(), 0));
    case schedule::Hours:
        return pt::ptime(d, pt::time_duration(tod.hours(), 0, 0));
    case schedule::Days:
        return pt::ptime(d);
    case schedule::Weeks: {
        // Monday is 1 in the date library's numbering, Sunday 0.
        int const back = (d.day_of_week().as_number() + 6) % 7;
        return pt::ptime(d - gr::days(back));
    }
    case schedule::Months:
        return pt::ptime(gr::date(d.year(), d.month(), 1));
    case schedule::Years:
        return pt::ptime(gr::date(d.year(), 1, 1));
    }
    return t;
}

ResourceUtilizationData::ResourceUtilizationData(BaseUnit unit, ActivityManager const* manager)
    : m_start(pt::not_a_date_time), m_unit(unit), m_manager(manager)
{
}

pt::ptime ResourceUtilizationData::binStart(std::size_t i) const
{
    return m_start + BaseSpan(static_cast<std::int32_t>(i), m_unit);
}

void ResourceUtilizationData::addLimit(double limit)
{
    if (limit > m_highestLimit)
        m_highestLimit = limit;
    if (limit < m_lowestLimit || m_lowestLimit < 0)
        m_lowestLimit = limit;
}

void ResourceUtilizationData::insert(ResourceAssignment const& assignment)
{
    Activity const* activity = assignment.activity();
    auto const& resource = assignment.resource();
    if (!activity || !resource || !m_manager)
        return;
    auto const calendar = m_manager->assignedCalendar(activity);
    if (!calendar)
        return;
    pt::ptime const currentStart = activity->getCurrentStart();
    pt::ptime const currentFinish = activity->getCurrentFinish();
    // Without both dates the activity has no place on the time axis.
    if (currentStart.is_special() || currentFinish.is_special())
        return;

    BaseSpan const oneUnit(1, m_unit);
    pt::ptime accrualStart;
    BaseSpan span;
    switch (assignment.accrual()) {
    case ResourceAssignment::Start:
        accrualStart = currentStart;
        span = oneUnit;
        break;
    case ResourceAssignment::End:
        accrualStart = currentFinish - oneUnit;
        span = oneUnit;
        break;
    case ResourceAssignment::Prorated:
    default:
        accrualStart = currentStart;
        span = activity->getOriginalDuration();
        break;
    }
    if (span.count == 0)
        span.count = 1;
    BaseUnit const spreadUnit = span.unit;
    double const maximum = resource->getMaximum();

    if (m_start.is_not_a_date_time())
        m_start = snapStart(m_unit, accrualStart) + oneUnit;
    while (accrualStart < m_start) {
        pt::ptime const binBegin = m_start - oneUnit;
        double const limit = maximum * RealBasePeriod::unitsBetween(binBegin, m_start, spreadUnit);
        m_allocations.push_front(0);
        m_maximumLimits.push_front(limit);
        addLimit(limit);
        m_start = binBegin;
    }

    pt::ptime const accrualEnd = calendar->virtualToStartDate(accrualStart, schedule::BasePoint(span));
    pt::ptime end = binStart(m_allocations.size());
    while (end < accrualEnd) {
        pt::ptime const next = end + oneUnit;
        double const limit = maximum * RealBasePeriod::unitsBetween(end, next, spreadUnit);
        m_allocations.push_back(0);
        m_maximumLimits.push_back(limit);
        addLimit(limit);
        end = next;
    }

    // A Total allocation is shared by the spreading units; a Base one is per unit of the duration, so where
    // it lands in a single unit (start or end accrual) that unit carries the whole duration's worth.
    double amount = assignment.allocation();
    if (assignment.accrual() == ResourceAssignment::Prorated) {
        if (assignment.fixedType() == ResourceAssignment::Total)
            amount /= span.count;
    } else {
        amount = assignment.totalAllocation();
    }

    BaseUnit const activityUnit = activity->getBaseUnit();
    std::int32_t const f = RealBasePeriod::unitsBetween(m_start, accrualStart, spreadUnit);
    std::int32_t const g = RealBasePeriod::unitsBetween(m_start, accrualEnd, spreadUnit);
    for (std::int32_t k = 0; k + f < g; ++k) {
        pt::time_period const test(accrualStart + BaseSpan(k, activityUnit),
                                   accrualStart + BaseSpan(k + 1, activityUnit));
        if (calendar->interrupted(test, activityUnit))
            continue;
        std::int32_t const bin =
            RealBasePeriod::unitsBetween(m_start, accrualStart + BaseSpan(k, spreadUnit), m_unit);
        if (bin < 0 || static_cast<std::size_t>(bin) >= m_allocations.size())
            continue;
        double& total = m_allocations[bin];
        total += amount;
        if (total > m_maximumAllocation)
            m_maximumAllocation = total;
    }
}
