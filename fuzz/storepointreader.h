#pragma once

// Reads arbitrary bytes as a storepoint the way the project file does: the first byte picks the file
// version, the rest is the XML. Each element reader runs in its own attempt, so that one refused element
// does not hide the readers after it; then what was read is scheduled and checked. Every input must end
// here, with whatever exceptions the serializer would catch caught, never a crash or a hang. Shared by the
// fuzz target and the regression test that replays the inputs it once crashed on.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <tinyxml2.h>

#include "projectfile/activityelement.h"
#include "projectfile/calendarselement.h"
#include "projectfile/checkerelement.h"
#include "projectfile/codeselement.h"
#include "projectfile/costaccountselement.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/relationshipelement.h"
#include "projectfile/resourceselement.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/cpmparams.h"
#include "model/cpmresults.h"

namespace storepointreader {

template <class Read> void attempt(Read const& read)
{
    try {
        read();
    } catch (std::exception const&) {
        // A refused element: the serializer reports it to the user.
    }
}

inline void readAndUse(std::uint8_t const* data, std::size_t size)
{
    static char const* const versions[] = {"0.25", "0.50", "0.52", "0.53", "3.0", "4.5"};
    if (size < 1)
        return;
    QuorvalVersion const version(versions[data[0] % (sizeof versions / sizeof versions[0])]);
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<char const*>(data + 1), size - 1) != tinyxml2::XML_SUCCESS)
        return;
    tinyxml2::XMLElement const* root = document.RootElement();
    if (root == nullptr)
        return;

    auto manager = std::make_shared<ActivityManager>(schedule::Days);
    for (char const* id : {"A1", "A2", "A3"})
        manager->createActivity(Activity(id));
    LegacyCostAccountIds legacyAccounts;
    LegacyResourceUuids legacyResources;
    ActivityIdToUuid idToUuid;
    // In the order the storepoint reader takes its children.
    attempt([&] { loadCalendars(root, version, *manager); });
    attempt([&] { loadCostAccounts(root, version, *manager, legacyAccounts); });
    attempt([&] { loadUserDefined(root, version, *manager); });
    attempt([&] { loadCodesUserDefined(root, version, *manager); });
    attempt([&] { loadCodeValuesUserDefined(root, version, *manager); });
    attempt([&] { loadActivityCodes(root, version, *manager); });
    attempt([&] { loadActivities(root, version, *manager, legacyAccounts, idToUuid); });
    attempt([&] { loadResources(root, version, *manager, legacyResources); });
    attempt([&] { loadRelationships(root, version, *manager); });
    attempt([&] { loadExplanations(root, version, *manager); });
    CPMParams params;
    boost::optional<CPMResults> results;
    attempt([&] { loadCPMChecker(root, version, params, results); });

    // What was read must also schedule and answer questions without failing.
    attempt([&] {
        boost::posix_time::ptime const start(boost::gregorian::date(2015, 6, 1));
        for (auto const& calendar : manager->getCalendars()) {
            calendar->virtualSpanToFinishDate(start, schedule::BaseSpan(5, schedule::Days));
            calendar->virtualWithinPeriod(
                schedule::RealBasePeriod(start, start + boost::posix_time::hours(24 * 400), schedule::Days));
        }
        manager->scheduleActivities(start, SchedulingOptions());
        CPMResults checked;
        manager->runCPMChecker(params, checked,
                               [](Activity const* activity) { return activity->getTotalFloat().count <= 0; });
    });
}

} // namespace storepointreader
