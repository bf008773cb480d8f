#pragma once

// What the exchange tests share: a project that holds every kind of thing a schedule exchanges, and files.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "document/projectmanager.h"
#include "exchangeoptions/importoptions.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"

class Activity;
class ActivityManager;
class FakeExchangeUi;
class Storepoint;

namespace schedule {
class Calendar;
}

namespace exchangetest {

boost::posix_time::ptime at(int year, int month, int day, int hour = 0, int minute = 0);

// A project with one storepoint "Storepoint 1" on the clock of Monday 4 March 2024, 09:00:
// - calendars "5 Day" (the default, with Good Friday 29 March 2024 and every 25 December off), "6 Day",
//   "7 Day";
// - A10 a 5-day task (budget 1234.50, notes, start-no-earlier constraint), A20 a start milestone, A30 a task
//   of 12 hours whose description holds a comma and double quotes, A40 a finish milestone, A50 a start flag,
//   A60 a finish flag, A70 a hammock, A80 a started 10-day task with 4 days left, A90 a 3-day task;
// - links of all four types with lags in days and hours (one negative);
// - the code "Phase" with two values, a resource with an assignment;
// - scheduled from the data date 4 March 2024.
class SampleProject {
public:
    SampleProject();

    ProjectManager& project() { return *m_project; }
    Storepoint& storepoint();
    ActivityManager& manager();
    Activity const& activity(wxString const& id);

private:
    schedule::ScopedClock m_clock;
    std::unique_ptr<ProjectManager> m_project;
};

// A project of two activities on "5 Day" from Monday 4 March 2024 with a field of each of the seven types
// of user-defined field: A10 (5 days, with notes) holds a value of each, A20 (1 day) of "Permit No" alone.
std::unique_ptr<ProjectManager> userFieldsProject();

// Each activity's user-defined values by field name, as "<type>:<value text>", for comparing schedules
// activity by activity whatever the fields' uuids.
std::map<std::string, std::map<std::string, std::string>> userFieldValues(ActivityManager const& manager);

// Non-work on every day between two times of day, counted in minutes: the hours of a calendar.
class HoursOff : public schedule::NonWork {
public:
    HoursOff(boost::posix_time::time_duration from, boost::posix_time::time_duration to);
    std::shared_ptr<schedule::NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    bool equals(schedule::NonWork const& other) const override;

private:
    boost::posix_time::time_duration m_from;
    boost::posix_time::time_duration m_to;
};

// Gives the calendar the working hours from `from` to `to` on each of its working days.
void setWorkingHours(schedule::Calendar& calendar, boost::posix_time::time_duration from,
                     boost::posix_time::time_duration to);

// A new empty project with one storepoint, as an import finds it.
std::unique_ptr<ProjectManager> emptyProject();

// Imports the file in the format through the import front end into a new project, as the document does, the
// fake answering the file chooser with the path; the test fails when the front end does not answer
// `expected`.
std::unique_ptr<ProjectManager> importThroughFrontEnd(FakeExchangeUi& ui, std::string const& path,
                                                      ImportFormat format, std::uint16_t expected = 1);

// The WeekDays element of a Microsoft Project XML calendar that works Monday to Friday from `from` to `lunch`
// and from `back` to `to` (times as "08:00:00").
std::string xmlWorkingWeek(std::string const& from, std::string const& lunch, std::string const& back,
                           std::string const& to);

// The lines of a text, without their line feeds.
std::vector<std::string> lines(std::string const& text);

// The text of a file.
std::string readFile(std::string const& path);
// A fresh folder under the test temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(std::string const& name) const;
    // Writes the bytes to the file of that name in the folder; its path.
    std::string write(std::string const& name, std::string const& bytes) const;

private:
    std::string m_folder;
};

// Runs the body under each of the time zones that test dates most (Berlin, Sydney, Los Angeles, and UTC),
// then gives the process its own zone back.
void forEachZone(std::function<void()> const& body);

// The shared sample folder, or empty when it is not there.
std::string samplesFolder(std::string const& kind);

} // namespace exchangetest
