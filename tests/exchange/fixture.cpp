/*
 * Builds the projects, calendars, files and time zone settings that the exchange tests run
 * against. Both ready-made projects start from emptyProject(), are filled through the
 * ActivityManager of the active layout's storepoint, and are scheduled as the last step, once
 * calendars, activities and any links are in place. Steps that can be refused are checked with
 * EXPECT macros, so a broken setup shows up as a failure of the running test while the building
 * goes on. The remaining helpers stand alone: they turn results into plain strings and maps that
 * compare easily, or manage temporary files and the TZ variable.
 */
#include "tests/exchange/fixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "exchange/importer.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefinedlibrary.h"
#include "projectfile/codeselement.h"
#include "tests/exchange/fakeexchangeui.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
namespace fs = std::filesystem;

namespace exchangetest {

// The time of day is added as a duration, so hour 24 gives midnight of the next day.
pt::ptime at(int year, int month, int day, int hour, int minute)
{
    return pt::ptime(gr::date(year, month, day), pt::hours(hour) + pt::minutes(minute));
}

// The clock is declared before the project in the class, so it is already fixed at 09:00 on 4
// March 2024 when emptyProject() runs, and it outlives the project on destruction.
SampleProject::SampleProject() : m_clock(at(2024, 3, 4, 9)), m_project(emptyProject())
{
    ActivityManager& am = manager();
    storepoint().setProjectStart(at(2024, 3, 4));
    storepoint().setDataDate(at(2024, 3, 4));
    auto const fiveDay = am.lookupCalendar("5 Day");
    fiveDay->addNonWork(
        std::make_shared<schedule::Daily>(gr::date(2024, 3, 29), schedule::pos_infin_date, 1, 1));
    // The yearly rule begins in 2023, before the project starts, so the first Christmas after the
    // start is already a repeat of it.
    fiveDay->addNonWork(
        std::make_shared<schedule::Yearly>(gr::date(2023, 12, 25), schedule::pos_infin_date, 1, 0, false, 0));
    am.setDefaultCalendar(fiveDay);

    // Original duration and duration at completion start out equal, and the finish is simply the
    // start plus the duration, with no calendar consulted. Working dates are left to the
    // scheduling at the end of the constructor.
    auto add = [&](char const* id, Activity::Type type, schedule::BaseSpan duration,
                   char const* description) {
        Activity activity(id, duration.unit);
        activity.setType(type);
        activity.setDescription(description);
        activity.setOriginalDuration(duration);
        activity.setDurationAtCompletion(duration);
        activity.setCurrentStart(at(2024, 3, 4));
        activity.setCurrentFinish(at(2024, 3, 4) + duration);
        return am.createActivity(activity);
    };
    using schedule::BaseSpan;
    Activity* a10 = add("A10", Activity::Task, BaseSpan(5, schedule::Days), "Design");
    add("A20", Activity::StartMilestone, BaseSpan(0, schedule::Days), "Kick-off");
    add("A30", Activity::Task, BaseSpan(12, schedule::Hours), "Survey, north \"phase\"");
    add("A40", Activity::FinishMilestone, BaseSpan(0, schedule::Days), "Handover");
    add("A50", Activity::StartFlag, BaseSpan(0, schedule::Days), "Start flag");
    add("A60", Activity::FinishFlag, BaseSpan(0, schedule::Days), "Finish flag");
    add("A70", Activity::Hammock, BaseSpan(1, schedule::Days), "Hammock");
    add("A80", Activity::Task, BaseSpan(10, schedule::Days), "Build");
    add("A90", Activity::Task, BaseSpan(3, schedule::Days), "Test");

    // Changes are made on a copy and handed back through setActivity, so the manager receives them
    // as one edit. The cost is a whole number of thousandths: 1234500 is the budget of 1234.50.
    Activity values = *a10;
    values.setCost(currency_t(1234500));
    values.setNotes("Check site");
    values.setConstraint(Constraint{StartNoEarlier, at(2024, 3, 5)});
    am.setActivity(values, "-1");
    values = *am.getActivityPtr("A80").get();
    // The actual start is the data date itself, so the 4 days left of 10 are a stated value that
    // cannot be worked out from the dates. That makes A80 a check that remaining duration is
    // carried on its own.
    values.setStartActual(at(2024, 3, 4));
    values.setRemainingDuration(BaseSpan(4, schedule::Days));
    am.setActivity(values, "-1");

    // Both ends are looked up without a check for a missing id, so link may be called only for
    // activities added above.
    auto link = [&](char const* from, char const* to, Relationship::Type type, BaseSpan lag) {
        Relationship relationship(am.getActivityPtr(from).get(), am.getActivityPtr(to).get(), type);
        relationship.m_lag = lag;
        EXPECT_EQ(am.createRelationship(relationship, true), 4) << from << " -> " << to;
    };
    // Milestones are tied by the end they have: A20 by its start, A40 by its finish. The hammock
    // A70 runs from the start of A10 to the finish of A90, through a start-to-start and a
    // finish-to-finish link. A50 and A60 stay without links.
    link("A20", "A10", Relationship::StartToStart, BaseSpan(0, schedule::Days));
    link("A10", "A30", Relationship::StartToStart, BaseSpan(2, schedule::Days));
    link("A10", "A80", Relationship::FinishToFinish, BaseSpan(4, schedule::Hours));
    link("A30", "A40", Relationship::StartToFinish, BaseSpan(-1, schedule::Days));
    link("A80", "A90", Relationship::FinishToStart, BaseSpan(2, schedule::Days));
    link("A30", "A90", Relationship::FinishToStart, BaseSpan(4, schedule::Hours));
    link("A10", "A70", Relationship::StartToStart, BaseSpan(0, schedule::Days));
    link("A90", "A70", Relationship::FinishToFinish, BaseSpan(0, schedule::Days));

    // The code comes first, then its values, then the assignments that name both. Only A10 and A80
    // get a value, so the project also holds activities without one.
    am.addNewCode("Phase");
    am.addNewValue("Phase", "Design");
    am.addNewValue("Phase", "Build");
    am.setActivityCode("A10", "Phase", "Design");
    am.setActivityCode("A80", "Phase", "Build");
    auto crew = std::make_shared<Resource>("Crew", Resource::Type(0), "Hours", 8.0, schedule::Hours, 1.0,
                                           currency_t(50000), currency_t(0));
    // The library and the assignment are given the same shared Resource object, not two equal
    // ones.
    am.resourceLibrary().addResource(crew);
    am.resourceLibrary().addAssignment(ResourceAssignment(
        am.getActivityPtr("A10").get(), crew, ResourceAssignment::Total, 40.0, ResourceAssignment::Prorated));

    m_project->m_title = "Sample project";
    m_project->m_company = "Quorval Builders";
    // Scheduling waits until the links, the constraint and the progress are set, as the resulting
    // dates depend on them.
    EXPECT_TRUE(am.scheduleActivities(at(2024, 3, 4), SchedulingOptions()));
}

Storepoint& SampleProject::storepoint()
{
    return *m_project->getActiveLayout()->SP();
}

ActivityManager& SampleProject::manager()
{
    return *storepoint().activityManager();
}

// The reference is to the manager's own activity, not a copy. An unknown id throws with the id in
// the message, which ends the test there instead of passing on a null pointer.
Activity const& SampleProject::activity(wxString const& id)
{
    auto const found = manager().getActivityPtr(id);
    if (!found)
        throw std::runtime_error("no activity " + id.utf8_string());
    return **found;
}

// Unlike SampleProject this sets no clock, so it is built on whatever clock the caller has in
// effect.
std::unique_ptr<ProjectManager> userFieldsProject()
{
    auto project = emptyProject();
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    am.setDefaultCalendar(am.lookupCalendar("5 Day"));
    sp.setProjectStart(at(2024, 3, 4));
    sp.setDataDate(at(2024, 3, 4));
    // The text is spelled out as std::string because a bare literal is a pointer, which could
    // convert to bool and end up as the wrong alternative.
    std::map<std::string, UserDefinedValue> const values = {
        {"Permit No", std::string("PN-2024/17")},
        {"Inspected", at(2024, 3, 11, 10, 30)},
        {"Lead Time", schedule::BaseSpan(3, schedule::Days)},
        {"Share", percent_t(0.455)},
        {"Fee", currency_t(1234567)},
        {"Approved", true},
        {"Weight", 2.718281828459045},
    };
    std::map<std::string, boost::uuids::uuid> ids;
    for (auto const& [name, value] : values) {
        // The field type is taken from the position of the value's alternative in the variant, so
        // the enumerators of UserDefinedType must keep the same order as those alternatives.
        UserDefinedField const field(name, static_cast<UserDefinedType>(value.which()));
        EXPECT_TRUE(am.addUserDefinedField(field)) << name;
        // Activities store their values under the field's id, so the ids are kept by name for the
        // calls below.
        ids[name] = field.id();
    }
    auto add = [&](char const* id, int days) {
        Activity activity(id, schedule::Days);
        activity.setDescription(std::string("Work ") + id);
        activity.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
        activity.setDurationAtCompletion(schedule::BaseSpan(days, schedule::Days));
        activity.setCurrentStart(at(2024, 3, 4));
        // Elapsed days of 24 hours: the 5 days of A10 end at 00:00 on 9 March, weekend or not.
        activity.setCurrentFinish(at(2024, 3, 4) + pt::hours(24 * days));
        return activity;
    };
    // Here the activities are completed as local values first and only then given to the manager,
    // so no later setActivity is needed.
    Activity a10 = add("A10", 5);
    a10.setNotes("Call the inspector first");
    for (auto const& [name, value] : values)
        a10.setUserDefinedData(ids[name], value);
    Activity a20 = add("A20", 1);
    a20.setUserDefinedData(ids["Permit No"], std::string("PN-2024/18"));
    EXPECT_TRUE(am.createActivity(a10));
    EXPECT_TRUE(am.createActivity(a20));
    EXPECT_TRUE(am.scheduleActivities(at(2024, 3, 4), SchedulingOptions()));
    return project;
}

std::map<std::string, std::map<std::string, std::string>> userFieldValues(ActivityManager const& manager)
{
    std::map<std::string, std::map<std::string, std::string>> out;
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    for (Activity const* activity : activities) {
        // Indexing creates the entry even for an activity without values, so a lost activity and
        // one with no fields compare differently.
        auto& fields = out[activity->getId().utf8_string()];
        for (auto const& [id, value] : activity->getUserDefinedData().values()) {
            UserDefinedField const* const field = manager.getUserDefinedFieldsLibrary().findById(id);
            // A value whose id has no field in the library is listed under "?" instead of being
            // dropped. Several such values in one activity share that key, and the last one stays.
            fields[field ? field->name() : "?"] =
                userDefinedTypeToText(static_cast<UserDefinedType>(value.which())) + ":" +
                boost::apply_visitor(udf_data_string(), value);
        }
    }
    return out;
}

// The base class gets an unbounded range, since the rule holds on every date; the two times of day
// alone decide what is off. The start belongs to the time off, the end does not.
HoursOff::HoursOff(pt::time_duration from, pt::time_duration to)
    : NonWork(schedule::Minutes, pt::ptime(pt::neg_infin), pt::ptime(pt::pos_infin), 1, 0), m_from(from),
      m_to(to)
{
}

std::shared_ptr<schedule::NonWork> HoursOff::clone() const
{
    return std::make_shared<HoursOff>(*this);
}

bool HoursOff::intersects(pt::time_period const& period) const
{
    // The last moment of a period lies just before its end, so an empty period has last before
    // first and meets nothing. Unbounded periods are answered with false as well.
    pt::ptime const first = period.begin();
    pt::ptime const last = period.last();
    if (first.is_special() || last.is_special() || last < first)
        return false;
    // Finds the first time off that ends after the period begins, then asks whether it starts in
    // time. With 17:00 to 24:00 off, 16:00 to 17:00 ends a tick before 17:00 and does not meet it,
    // while 16:00 to 17:01 does. With 00:00 to 08:00 off, a period from 18:00 to 19:00 looks at
    // the next midnight, which is too late.
    gr::date day = first.date();
    if (first >= pt::ptime(day, m_to))
        day += gr::days(1);
    return pt::ptime(day, m_from) <= last;
}

// The cast gives null for any other kind of non-work, which then counts as different.
bool HoursOff::equals(schedule::NonWork const& other) const
{
    auto const* const hours = dynamic_cast<HoursOff const*>(&other);
    return hours && NonWork::equals(other) && hours->m_from == m_from && hours->m_to == m_to;
}

// Working hours are expressed by what surrounds them: 08:00 to 17:00 adds time off from 00:00 to
// 08:00 and from 17:00 to 24:00. Nothing already in the calendar is removed, so its days off
// remain.
void setWorkingHours(schedule::Calendar& calendar, pt::time_duration from, pt::time_duration to)
{
    calendar.addNonWork(std::make_shared<HoursOff>(pt::hours(0), from));
    calendar.addNonWork(std::make_shared<HoursOff>(to, pt::hours(24)));
}

std::unique_ptr<ProjectManager> emptyProject()
{
    auto project = std::make_unique<ProjectManager>();
    project->createBlankStorepoint("Storepoint 1", true);
    return project;
}

std::string xmlWorkingWeek(std::string const& from, std::string const& lunch, std::string const& back,
                           std::string const& to)
{
    std::string week = "<WeekDays>";
    for (int day = 1; day <= 7; ++day) {
        // Day 1 is Sunday in this format, so 2 to 6 are Monday to Friday. The other two days get
        // no WorkingTimes element at all.
        bool const works = day >= 2 && day <= 6;
        week += "<WeekDay><DayType>" + std::to_string(day) + "</DayType><DayWorking>" + (works ? "1" : "0") +
                "</DayWorking>";
        if (works)
            week += "<WorkingTimes><WorkingTime><FromTime>" + from + "</FromTime><ToTime>" + lunch +
                    "</ToTime></WorkingTime><WorkingTime><FromTime>" + back + "</FromTime><ToTime>" + to +
                    "</ToTime></WorkingTime></WorkingTimes>";
        week += "</WeekDay>";
    }
    return week + "</WeekDays>";
}

// A final line feed adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". Carriage returns stay in the lines.
std::vector<std::string> lines(std::string const& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "quorval-exchange-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_folder = name.data();
}

TempFolder::~TempFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

std::string TempFolder::path(std::string const& name) const
{
    return (fs::path(m_folder) / name).string();
}

std::string TempFolder::write(std::string const& name, std::string const& bytes) const
{
    std::string const file = path(name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the caller gets the path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::unique_ptr<ProjectManager> importThroughFrontEnd(FakeExchangeUi& ui, std::string const& path,
                                                      ImportFormat format, std::uint16_t expected)
{
    auto project = std::make_unique<ProjectManager>();
    project->createBlankStorepoint("Storepoint 1", false);
    // The path must be set before the importer runs, because the fake hands it over when asked for
    // a file. The project is returned even when the answer differs from the expected one.
    ui.path = wxString::FromUTF8(path);
    qvlimp::Importer importer(project.get());
    EXPECT_EQ(importer(format), expected);
    return project;
}

void forEachZone(std::function<void()> const& body)
{
    char const* const saved = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv. The pointer is
    // afterwards only tested for null, to tell an unset TZ from an empty one.
    std::string const previous = saved ? saved : "";
    for (char const* zone : {"UTC", "Europe/Berlin", "Australia/Sydney", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        body();
    }
    if (saved)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

std::string samplesFolder(std::string const& kind)
{
    fs::path const folder = fs::path(QUORVAL_SAMPLES_DIR) / kind;
    std::error_code error;
    // With the error code a missing folder gives false rather than an exception.
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

} // namespace exchangetest
