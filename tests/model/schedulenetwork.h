#pragma once

// What the scheduling tests share: random layered networks and every value a run leaves, as text.
#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"

namespace schedulenetwork {

struct LinkRanges {
    int fewestLinks;   // links into each activity after the first layer, at least ...
    int mostLinks;     // ... and at most (repeated pairs are skipped)
    int shortestLag;   // a third of the links get a lag in days from ...
    int longestLag;    // ... to
};

// A calendar that works Monday to Friday.
inline std::shared_ptr<schedule::Calendar> fiveDay(char const* name)
{
    namespace gr = boost::gregorian;
    auto calendar = std::make_shared<schedule::Calendar>(name);
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    return calendar;
}

// A case's description as a test name: its letters and digits.
inline std::string testName(char const* what)
{
    std::string name;
    for (char const* c = what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// Links each activity to activities of the three layers before its own, by every type, some with lags.
inline void linkLayers(ActivityManager& manager, std::vector<std::vector<Activity*>> const& layers,
                       std::mt19937& random, LinkRanges const& ranges)
{
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::set<std::pair<Activity*, Activity*>> pairs;
    for (std::size_t l = 1; l < layers.size(); ++l) {
        for (Activity* successor : layers[l]) {
            for (int k = uniform(ranges.fewestLinks, ranges.mostLinks); k > 0; --k) {
                auto const& from =
                    layers[static_cast<std::size_t>(uniform(std::max(0, int(l) - 3), int(l) - 1))];
                Activity* predecessor = from[static_cast<std::size_t>(uniform(0, int(from.size()) - 1))];
                if (!pairs.insert({predecessor, successor}).second)
                    continue;
                Relationship link(predecessor, successor);
                link.m_type = static_cast<Relationship::Type>(uniform(0, 3));
                if (uniform(0, 2) == 0)
                    link.m_lag = schedule::BaseSpan(uniform(ranges.shortestLag, ranges.longestLag), schedule::Days);
                manager.createRelationship(link, false);
            }
        }
    }
}

// Every value a run computes, one line per activity in the list's order, then the extents.
inline std::vector<std::string> results(ActivityManager const& manager)
{
    namespace pt = boost::posix_time;
    std::vector<std::string> lines;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const* a = *it;
        std::string line = a->getId().ToStdString();
        for (pt::ptime const& t :
             {a->getEarlyStart(), a->getEarlyLast(), a->getLateStart(), a->getLateLast(),
              a->getLatePathStart(), a->getLatePathLast(), a->getCurrentStart(), a->getCurrentLast()})
            line += " " + pt::to_iso_string(t);
        for (schedule::BaseSpan const& span :
             {a->getFreeFloat(), a->getTotalFloat(), a->getPathFloat(), a->getStoredDurationAtCompletion(),
              a->getDurationAtCompletion()})
            line += " " + std::to_string(span.count) + "/" + std::to_string(int(span.unit));
        for (int value : {int(a->isNegativePath()), a->getForwardVisits(), a->getBackwardVisits()})
            line += " " + std::to_string(value);
        lines.push_back(line);
    }
    lines.push_back("extents " + pt::to_iso_string(manager.getEarliestDate()) + " " +
                    pt::to_iso_string(manager.getLatestDate()));
    return lines;
}

} // namespace schedulenetwork
