// Feeds arbitrary bytes to the project-file readers: the first byte picks the file version, the rest is the
// XML. Every input must end in a result or an exception the serializer catches, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "document/calendarselement.h"
#include "document/quorvalversion.h"
#include "document/relationshipelement.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"

namespace {

char const* const kVersions[] = {"0.25", "0.50", "0.52", "0.53", "3.0", "4.5"};

bool quietLogs()
{
    google::InitGoogleLogging("projectreader_fuzz");
    FLAGS_minloglevel = 3;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const initialised = quietLogs();
    (void)initialised;
    if (size < 1)
        return 0;
    QuorvalVersion const version(kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])]);
    tinyxml2::XMLDocument document;
    if (document.Parse(reinterpret_cast<char const*>(data + 1), size - 1) != tinyxml2::XML_SUCCESS)
        return 0;
    tinyxml2::XMLElement const* root = document.RootElement();
    if (root == nullptr)
        return 0;
    try {
        auto manager = std::make_shared<ActivityManager>(schedule::Days);
        for (char const* id : {"A1", "A2", "A3"})
            manager->createActivity(Activity(id));
        loadCalendars(root, version, *manager);
        loadRelationships(root, version, *manager);
        // What was read must also answer questions without failing.
        boost::posix_time::ptime const start(boost::gregorian::date(2015, 6, 1));
        for (auto const& calendar : manager->getCalendars()) {
            calendar->virtualSpanToFinishDate(start, schedule::BaseSpan(5, schedule::Days));
            calendar->virtualWithinPeriod(
                schedule::RealBasePeriod(start, start + boost::posix_time::hours(24 * 400), schedule::Days));
        }
    } catch (std::exception const&) {
        // A refused file: the serializer reports it to the user.
    }
    return 0;
}
