/*
 * Checks that projects written as XML and read back come out the same. A rich fixture, an MPX text
 * and sample files are turned into project records, sent through the exporter and the importer,
 * and compared. Comparing a second export with the first covers the whole document; the checks on
 * single fields find what writer and reader would both lose. Where xmllint or the samples are
 * absent, the steps that need them are skipped. Dates are wall-clock values counted as if in UTC,
 * so results must not depend on the machine's zone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "prjconv/prjconv/mpx_import.h"
#include "prjconv/prjconv/xml_export.h"
#include "prjconv/prjconv/xml_import.h"

namespace {

std::string writeRoundTrip(const mpp::project_file& p)
{
    std::ostringstream out;
    mpp::exportProjectXml(out, p);
    return out.str();
}

// Import errors pass through, which the test on cut documents relies on. Callers hand in a new
// project, so that what they compare comes from the text alone.
void readRoundTrip(const std::string& text, mpp::project_file& p)
{
    std::istringstream in(text);
    mpp::importProjectXml(in, p);
}

// Asks the shell: command -v ends with status 0 when it finds the tool.
bool xmllintAvailable()
{
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// Runs xmllint on the document; true when it accepts it.
bool xmllintAccepts(const std::string& xml)
{
    // The process id keeps test processes that run side by side off each other's file. Within one
    // process the name is reused, so two calls must not overlap.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorval-mspdi-" + std::to_string(::getpid()) + ".xml");
    {
        // The inner block ends the stream's life, which flushes and closes the file before xmllint
        // opens it.
        std::ofstream out(file, std::ios::binary);
        out << xml;
    }
    // Without a schema option xmllint checks that the text is well-formed, not that its elements
    // fit the format. The quotes keep a folder name with blanks in one piece.
    const int status = std::system(("xmllint --noout '" + file.string() + "' 2>/dev/null").c_str());
    // The file goes away whether or not the document was accepted; the status was taken before.
    std::filesystem::remove(file);
    return status == 0;
}

// Counts a wall-clock time as if it were in UTC. timegm pays no attention to TZ, so the value is
// the same in both zones the tests set. For 2015-03-02 08:00 it is 1425254400 + 28800 =
// 1425283200.
long long wallClock(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    // tm counts years from 1900 and months from 0. Seconds and the remaining fields stay zero from
    // the initialisation.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<long long>(timegm(&tm));
}

// A schedule with something in every section, including the awkward values.
mpp::project_file richFixture()
{
    mpp::project_file p;
    p.uid = "{1234}";
    p.name = "plant.xml";
    // The ampersand has to be escaped to come back as written.
    p.title = "Plant & \"Tools\"";
    // An XML parser turns a literal CR LF into a single LF, so this text survives only if the
    // writer escapes the CR.
    p.comments = "Weekly update\r\nby the site office";
    p.author = "Ana";
    p.currency_symbol = "\xe2\x82\xac";
    p.currency_digits = 2;
    // The working times are needed to convert rates: 28800 seconds is an eight-hour day and 144000
    // a forty-hour week.
    p.minutes_per_day.seconds = 28800;
    p.minutes_per_week.seconds = 144000;
    p.days_per_month = 20;
    p.calendar_name = "Standard";
    p.start_date = wallClock(2015, 3, 2, 8, 0);
    // Lies beyond January 2038 and so outside a signed 32-bit time.
    p.finish_date = wallClock(2045, 7, 1, 17, 0);
    p.microsoft_project_server_url = true;
    p.current_date = wallClock(2016, 1, 1, 9, 0);
    p.default_start_time.seconds = 8 * 3600;
    p.default_finish_time.seconds = 17 * 3600;
    // The reader's own tables supply 17 task names and 10 resource names. The extra_fields vectors
    // further down are sized to match, with a value standing in the slot of its name.
    p.extra_task_field_names.assign(mpp::xml_import::extraTaskFields_,
                                    mpp::xml_import::extraTaskFields_ +
                                        mpp::xml_import::extraTaskFieldCount_);
    p.extra_resource_field_names.assign(mpp::xml_import::extraResourceFields_,
                                        mpp::xml_import::extraResourceFields_ +
                                            mpp::xml_import::extraResourceFieldCount_);

    // The two definitions set one calculation flag each, so mixing up the flags on the way would
    // show.
    auto ea = std::make_shared<mpp::extended_attribute_def>();
    ea->field_id = "188743731";
    ea->field_name = "Text1";
    ea->calculation_type_one = true;
    // The value contains a markup character that must be escaped inside a nested list as well.
    ea->value_list.push_back({1, "a<b", "first"});
    // The map key is the definition's own field id. Task 1 carries an attribute with the same
    // number, and its outline code points to the definition below in the same way.
    p.extended_attribute_defs[ea->field_id] = ea;
    auto ea2 = std::make_shared<mpp::extended_attribute_def>();
    ea2->field_id = "188743732";
    ea2->calculation_type_two = true;
    p.extended_attribute_defs[ea2->field_id] = ea2;
    auto oc = std::make_shared<mpp::outline_code_def>();
    oc->field_id = "188744096";
    oc->alias = "Phase";
    oc->values.push_back({1, 0, "P1", "Phase one"});
    oc->masks.push_back({1, 3, 2, "."});
    p.outline_code_defs[oc->field_id] = oc;

    auto calendar = std::make_shared<mpp::project_calendar>();
    calendar->uid = 1;
    calendar->name = "Standard";
    calendar->is_base_calendar = true;
    calendar->base_calendar_uid = -1;
    for (int d = 0; d < 7; ++d) {
        mpp::calendar_day& day = calendar->week_days[d];
        // Slots 0 and 6 are Sunday and Saturday and are off; the other five work from 8 to 12 and
        // from 13 to 17.
        day.day_type = d == 0 || d == 6 ? 0 : 1;
        if (day.day_type == 1) {
            day.working_time_count = 2;
            // In these braces the middle value is the seconds since midnight and the last one the
            // sign flag.
            day.working_times[0] = {{false, 8 * 3600, false}, {false, 12 * 3600, false}};
            day.working_times[1] = {{false, 13 * 3600, false}, {false, 17 * 3600, false}};
        }
    }
    auto holiday = std::make_shared<mpp::calendar_exclusion>();
    holiday->from_date = wallClock(2015, 12, 25, 0, 0);
    holiday->to_date = wallClock(2015, 12, 25, 23, 59);
    calendar->exceptions.push_back(holiday);
    // Goes against the weekly pattern: a Saturday with a working span of its own, from 9 to 13.
    // Its dates lie past 2038 too, which tests the range for exceptions.
    auto workingSaturday = std::make_shared<mpp::calendar_exclusion>();
    workingSaturday->from_date = wallClock(2040, 3, 3, 0, 0);
    workingSaturday->to_date = wallClock(2040, 3, 3, 23, 59);
    workingSaturday->day.day_type = 1;
    workingSaturday->day.working_time_count = 1;
    workingSaturday->day.working_times[0] = {{false, 9 * 3600, false}, {false, 13 * 3600, false}};
    calendar->exceptions.push_back(workingSaturday);
    p.calendars[calendar->name] = calendar;

    for (int uid = 1; uid <= 3; ++uid) {
        auto task = std::make_shared<mpp::project_task>();
        task->uid = uid;
        task->id = uid;
        // XML 1.0 has no way to carry the control character, so the writer has to leave it out.
        // The name then comes back ending in the blank that stood before it.
        task->name = "Task " + std::to_string(uid) + (uid == 2 ? " caf\xc3\xa9 \x01" : "");
        task->outline_level = "1";
        task->priority = 500;
        // The uid shifts the day, so task 1 starts on 3 March, task 2 on the 4th and task 3 on the
        // 5th.
        task->start = wallClock(2015, 3, 2 + uid, 8, 0);
        task->finish = wallClock(2039, 3, 2 + uid, 17, 0);
        task->duration.seconds = 28800 * uid;
        // One third has no exact decimal form. It comes back as the same double only when enough
        // digits are written.
        task->percent_complete = 100.0 / 3.0;
        // This is -1.2345, which uses all four decimals that money has.
        task->fixed_cost = -12345;
        task->fixed_cost_accrual = mpp::accrue_end;
        task->constraint_type = mpp::start_no_later_than;
        task->constraint_date = wallClock(2015, 4, 1, 8, 0);
        task->free_slack.seconds = 4800;
        task->extra_fields.assign(17, std::string());
        // Slot 3 is CalendarUID, so the tasks name the calendar with uid 1 built above.
        task->extra_fields[3] = "1";
        task->notes = "line one\nline two's";
        // Set on one task alone, so the writer meets tasks with and without these dates.
        if (uid == 2) {
            task->stop = wallClock(2015, 3, 10, 17, 0);
            task->resume = wallClock(2015, 3, 16, 8, 0);
        }
        p.tasks[uid] = task;
    }
    // One link object is filled twice. Its four fields have to be set again for the second link,
    // or a value from the first would carry over.
    mpp::task_dep link;
    link.uid = 1;
    link.type = mpp::start_to_start;
    // Size and sign are apart: 3600 with the flag set is a lead of one hour, which signedSeconds()
    // gives as -3600.
    link.link_lag = {false, 3600, true};
    link.lag_format = mpp::unit_hours;
    p.tasks[2]->predecessors.push_back(link);
    link.uid = 2;
    link.type = mpp::finish_to_start;
    link.link_lag = {false, 28800, false};
    link.lag_format = mpp::unit_days;
    p.tasks[3]->predecessors.push_back(link);
    // The cost is set on this baseline and not on the task itself; the round-trip test looks for
    // it in the task's baseline_cost.
    auto baseline = std::make_shared<mpp::task_baseline>();
    baseline->number = 0;
    baseline->start = wallClock(2015, 3, 3, 8, 0);
    baseline->cost = 500000;
    baseline->duration_format = mpp::unit_days;
    p.tasks[1]->baselines[0] = baseline;
    p.tasks[1]->extended_attributes.push_back({1, 188743731, "v", "1", mpp::unit_days});
    p.tasks[1]->outline_codes.push_back({2, "188744096", 1});

    auto resource = std::make_shared<mpp::project_resource>();
    resource->uid = 1;
    resource->id = 1;
    resource->name = "Fitter";
    resource->max_units = 1.0;
    resource->can_level = true;
    resource->accrue_at = mpp::accrue_end;
    // Rates are ten-thousandths per unit: 80 a day here, 0.1 a minute for overtime, and in the
    // rate row below 1600 a month and 26000 a year. The document holds rates per hour, so they
    // have to survive the conversion both ways.
    resource->standard_rate = {800000, mpp::per_day};
    resource->overtime_rate = {1000, mpp::per_minute};
    // This is the same object as the project's calendar. Calendars that belong to a resource alone
    // are tested with the MPX text.
    resource->calendar = calendar;
    resource->extra_fields.assign(10, std::string());
    resource->extra_fields[9] = "crew";
    resource->availability_periods.push_back({wallClock(2015, 1, 1, 0, 0), wallClock(2050, 1, 1, 0, 0), 0.5});
    mpp::resource_rate rate;
    rate.rates_from = wallClock(2015, 1, 1, 0, 0);
    rate.rates_to = wallClock(2049, 12, 31, 0, 0);
    rate.standard_rate = {16000000, mpp::per_month};
    rate.overtime_rate = {260000000, mpp::per_year};
    rate.cost_per_use = 10000;
    resource->rates.push_back(rate);
    auto resourceBaseline = std::make_shared<mpp::resource_baseline>();
    resourceBaseline->number = 1;
    resourceBaseline->cost = 7;
    resource->baselines[1] = resourceBaseline;
    p.resources[1] = resource;

    auto assignment = std::make_shared<mpp::project_assignment>();
    assignment->uid = 5;
    assignment->task_uid = 2;
    assignment->resource_uid = 1;
    assignment->units = 0.75;
    assignment->work.seconds = 3 * 28800;
    assignment->start = wallClock(2015, 3, 4, 8, 0);
    auto assignmentBaseline = std::make_shared<mpp::assignment_baseline>();
    assignmentBaseline->number = 2;
    assignmentBaseline->work.seconds = 3600;
    assignment->baselines[2] = assignmentBaseline;
    // The key is the resource uid 1, not the assignment's own uid 5, as the reader files them too.
    p.tasks[2]->assignments[1] = assignment;
    return p;
}

// Sets the process's time zone for as long as it lives and then puts the old state back, including
// the case that TZ was not set. The zone belongs to the whole process, so two threads must not use
// guards at the same time.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone)
    {
        // The pointer from getenv may no longer be good after setenv, so the value is copied into
        // old_ first.
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", zone, 1);
        // The C library takes up the new zone when tzset is called.
        tzset();
    }
    ~ZoneGuard()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST(XmlRoundTrip, RichScheduleComesBackUnchanged)
{
    std::string first;
    // One zone lies west of UTC and has daylight saving, the other lies east with a half-hour
    // offset. A local-time conversion in the writer would make the two texts differ.
    for (const char* zone : {"America/New_York", "Asia/Kolkata"}) {
        ZoneGuard guard(zone);
        const mpp::project_file original = richFixture();
        const std::string xml = writeRoundTrip(original);
        // The text from the first zone is the reference for the second.
        if (first.empty())
            first = xml;
        EXPECT_EQ(xml, first) << "the text depends on the machine's zone";
        mpp::project_file back;
        readRoundTrip(xml, back);
        // The whole document, the project's own fields included.
        EXPECT_EQ(writeRoundTrip(back), xml) << zone;

        EXPECT_EQ(back.name, "plant.xml");
        EXPECT_EQ(back.title, original.title);
        EXPECT_EQ(back.comments, original.comments);
        EXPECT_EQ(back.current_date, original.current_date);
        EXPECT_EQ(back.start_date, original.start_date);
        EXPECT_EQ(back.finish_date, wallClock(2045, 7, 1, 17, 0));
        EXPECT_TRUE(back.microsoft_project_server_url);
        EXPECT_TRUE(back.extended_attribute_defs.at("188743731")->calculation_type_one);
        EXPECT_TRUE(back.extended_attribute_defs.at("188743732")->calculation_type_two);

        const mpp::project_task& t2 = *back.tasks.at(2);
        EXPECT_EQ(t2.name, "Task 2 caf\xc3\xa9 ");
        EXPECT_EQ(t2.start, wallClock(2015, 3, 4, 8, 0));
        EXPECT_EQ(t2.finish, wallClock(2039, 3, 4, 17, 0));
        EXPECT_DOUBLE_EQ(t2.percent_complete, 100.0 / 3.0);
        EXPECT_EQ(t2.fixed_cost, -12345);
        EXPECT_EQ(t2.fixed_cost_accrual, mpp::accrue_end);
        EXPECT_EQ(t2.constraint_type, mpp::start_no_later_than);
        EXPECT_EQ(t2.notes, "line one\nline two's");
        EXPECT_EQ(t2.stop, wallClock(2015, 3, 10, 17, 0));
        EXPECT_EQ(t2.resume, wallClock(2015, 3, 16, 8, 0));
        ASSERT_EQ(t2.predecessors.size(), 1u);
        EXPECT_EQ(t2.predecessors.front().type, mpp::start_to_start);
        EXPECT_EQ(t2.predecessors.front().link_lag.signedSeconds(), -3600);
        EXPECT_EQ(t2.predecessors.front().lag_format, mpp::unit_hours);
        // The fixture fills in predecessors alone, so this successor is made by the reader when it
        // mirrors the links.
        ASSERT_EQ(back.tasks.at(1)->successors.size(), 1u);
        EXPECT_EQ(back.tasks.at(1)->successors.front().uid, 2);
        // Comes from baseline 0, where the fixture put the cost.
        EXPECT_EQ(back.tasks.at(1)->baseline_cost, 500000);
        ASSERT_EQ(t2.assignments.size(), 1u);
        EXPECT_DOUBLE_EQ(t2.assignments.at(1)->units, 0.75);

        const mpp::project_resource& r = *back.resources.at(1);
        EXPECT_EQ(r.standard_rate.amount, 800000);
        EXPECT_EQ(r.standard_rate.unit, mpp::per_day);
        // 0.1 a minute is 6 an hour in the document, and 60000 / 60 gives 1000 again without a
        // remainder.
        EXPECT_EQ(r.overtime_rate.amount, 1000);
        EXPECT_EQ(r.overtime_rate.unit, mpp::per_minute);
        EXPECT_EQ(r.rates.front().standard_rate.amount, 16000000);
        EXPECT_EQ(r.rates.front().overtime_rate.amount, 260000000);
        EXPECT_EQ(r.accrue_at, mpp::accrue_end);
        ASSERT_TRUE(r.calendar);
        EXPECT_EQ(r.calendar->name, "Standard");

        const mpp::project_calendar& c = *back.calendars.at("Standard");
        ASSERT_EQ(c.exceptions.size(), 2u);
        EXPECT_EQ(c.exceptions.back()->from_date, wallClock(2040, 3, 3, 0, 0));
        EXPECT_EQ(c.exceptions.back()->day.working_times[0].to_time.seconds, 13 * 3600);
    }
}

// MPX keeps a resource's own calendar with the resource (record 55), apart from the project's calendars: the
// XML document writes it among the calendars, under a uid and name of its own, and links the resource to it.
TEST(XmlRoundTrip, ResourceCalendarsOfAnMpxFileAreWrittenAndLinked)
{
    // Record 40 names the columns of the 50 records, so the resources are keyed by their unique
    // ids 5 and 6. A 55 record belongs to the resource before it, and the 56 after it gives the
    // hours of one day. The seven day flags start with Sunday; the 0 in the crane's record takes
    // its Monday off.
    const std::string mpx = "MPX,Microsoft Project for Windows,4.0,ANSI\n"
                            "11,2,0,1,8,40,,,1,1\n"
                            "12,0,1,480,/,:,AM,PM,0,0\n"
                            "20,Standard,0,1,1,1,1,1,0\n"
                            "25,2,8:00,12:00,13:00,17:00\n"
                            "40,ID,Name,Unique ID,Base Calendar\n"
                            "50,1,Fitter,5,Standard\n"
                            "55,,2,1,1,1,1,1,2\n"
                            "56,2,7:00,15:00\n"
                            "50,2,Crane,6,Standard\n"
                            "55,Standard,2,0,1,1,1,1,2\n";
    mpp::project_file p;
    std::istringstream in(mpx);
    mpp::importProjectMpx(in, p);
    ASSERT_TRUE(p.resources.at(5)->calendar);
    // The calendars of the two resources are not in the project's list yet. After the trip there
    // are three: the standard one and one for each resource.
    ASSERT_EQ(p.calendars.size(), 1u);

    const std::string xml = writeRoundTrip(p);
    mpp::project_file back;
    readRoundTrip(xml, back);
    ASSERT_EQ(back.calendars.size(), 3u);
    const mpp::shared_ptr<mpp::project_calendar> fitter = back.resources.at(5)->calendar;
    ASSERT_TRUE(fitter);
    // The fitter's 55 record has an empty name, so its calendar is written under the name of the
    // resource.
    EXPECT_EQ(fitter->name, "Fitter");
    EXPECT_FALSE(fitter->is_base_calendar);
    EXPECT_EQ(back.resources.at(5)->base_calendar, "Standard");
    // MPX day 2 is Monday, which is slot 1 here.
    const mpp::calendar_day& monday = fitter->week_days[1];
    ASSERT_EQ(monday.working_time_count, 1);
    EXPECT_EQ(monday.working_times[0].from_time.seconds, 7 * 3600);
    EXPECT_EQ(monday.working_times[0].to_time.seconds, 15 * 3600);
    // The crane's calendar has the project calendar's name and uid in the MPX file; written apart, it stays
    // the crane's, with its Monday off.
    const mpp::shared_ptr<mpp::project_calendar> crane = back.resources.at(6)->calendar;
    ASSERT_TRUE(crane);
    // Compares pointers, so it asks whether the crane is linked to an object of its own and not to
    // the project's calendar.
    EXPECT_NE(crane, back.calendars.at("Standard"));
    EXPECT_EQ(crane->week_days[1].day_type, 0);
    EXPECT_NE(crane->uid, back.calendars.at("Standard")->uid);
    EXPECT_NE(crane->uid, fitter->uid);
}

TEST(XmlRoundTrip, XmllintAcceptsWhatIsWritten)
{
    if (!xmllintAvailable())
        GTEST_SKIP() << "xmllint is not installed";
    mpp::project_file p = richFixture();
    // Control characters, bytes that are not valid UTF-8, the CDATA end mark and markup characters
    // in one name. The length of 31 bytes is counted by hand and has to follow a change of the
    // text.
    p.tasks[1]->name = std::string("ctrl \x02\x1b and bytes \xff\xfe\xc3 ]]> <&>\"'", 31);
    // This cannot be an element name as it stands, since it starts with a digit and contains
    // blanks. The value put into slot 0 of the task makes the writer deal with it.
    p.extra_task_field_names[0] = "9 odd name!";
    p.tasks[1]->extra_fields[0] = "x";
    EXPECT_TRUE(xmllintAccepts(writeRoundTrip(p)));
    // A project with nothing filled in must give a well-formed document as well.
    EXPECT_TRUE(xmllintAccepts(writeRoundTrip(mpp::project_file())));
}

TEST(XmlRoundTrip, CutDocumentsFailCleanly)
{
    const std::string xml = writeRoundTrip(richFixture());
    // Steps of five bytes, starting with the empty text, put cuts inside tags and values as well
    // as between them. The type matters: another exception or a quiet success fails the test.
    for (size_t length = 0; length < xml.size(); length += 5) {
        mpp::project_file p;
        EXPECT_THROW(readRoundTrip(xml.substr(0, length), p), mpp::format_error) << length;
    }
}

// Every element the writer puts into a document is one the reader has a row for, apart from the few the
// format only writes.
TEST(XmlRoundTrip, TheReaderKnowsTheWritersVocabulary)
{
    const std::string xml = writeRoundTrip(richFixture());
    std::istringstream lines(xml);
    std::string line, path;
    std::map<std::string, int> unknown;
    std::getline(lines, line); // declaration
    while (std::getline(lines, line)) {
        // Takes the first tag of a line, so the walk depends on how the writer breaks its lines.
        // The variable path holds the open elements in lower case, in the form of the reader's
        // table.
        const size_t open = line.find('<');
        const size_t end = line.find('>', open);
        const std::string name = line.substr(open + 1, end - open - 1);
        // An end tag at the front closes the innermost open element: /project/tasks goes back to
        // /project.
        if (name[0] == '/') {
            path.erase(path.rfind('/'));
            continue;
        }
        std::string lower;
        // Cuts off attributes after the first blank and lowers ASCII letters, because the table's
        // paths are lower case.
        for (char c : name.substr(0, name.find(' ')))
            lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const std::string elementPath = path + "/" + lower;
        // An element that ends on its own line holds a value and is not entered; one without an
        // end tag there becomes part of the path.
        const bool leaf = line.find("</", end) != std::string::npos;
        bool known = false;
        for (size_t i = 0; i < mpp::xml_import::elementHandlerCount_; ++i)
            known |= elementPath == mpp::xml_import::elementHandlerTable_[i].path;
        // A container without a row is let pass, since its leaves are still looked up under their
        // full path.
        if (!known && leaf)
            ++unknown[elementPath];
        if (!leaf)
            path = elementPath;
    }
    // The counts are set to 0, so the comparison is about which paths are unknown and not about
    // how often they occur.
    std::map<std::string, int> writeOnly;
    for (auto& entry : unknown)
        writeOnly[entry.first] = 0;
    EXPECT_EQ(writeOnly, (std::map<std::string, int>{{"/project/projectexternallyedited", 0}}));
}

// ---- files saved by other programs

struct SampleExpectation {
    const char* file;
    size_t tasks;
    // Predecessor links added up over the tasks; exceptions are added up over the calendars in the
    // same way.
    size_t links;
    size_t resources;
    size_t assignments;
    size_t exceptions;
};

TEST(XmlSamples, SavedFilesAreRead)
{
    const std::filesystem::path folder(QUORVAL_MSPDI_SAMPLES);
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no sample folder at " << folder;
    const SampleExpectation expectations[] = {
        {"New_Product.xml", 43, 37, 8, 45, 0},
        {"calendar-recurring-exceptions-project2016-mspdi.xml", 1, 0, 1, 0, 138},
        {"legacy-sample.xml", 20, 6, 3, 17, 0},
        {"mspdirelations.xml", 6, 4, 1, 5, 0},
        {"task-links-project2010-mspdi.xml", 17, 8, 1, 16, 0},
    };
    int files = 0;
    for (const auto& e : expectations) {
        const std::filesystem::path path = folder / e.file;
        // A missing file is passed over, so a partial set of samples still tests what is there.
        // The counter decides at the end whether the test is reported as skipped.
        if (!std::filesystem::exists(path))
            continue;
        ++files;
        SCOPED_TRACE(e.file);
        std::ifstream in(path, std::ios::binary);
        mpp::project_file p;
        ASSERT_NO_THROW(mpp::importProjectXml(in, p));
        size_t links = 0, assignments = 0, exceptions = 0;
        for (const auto& t : p.tasks) {
            links += t.second->predecessors.size();
            assignments += t.second->assignments.size();
            for (const auto& link : t.second->predecessors) {
                // Has to come before the at() below, which would throw for a missing task. It also
                // means that a sample with a link to a task outside the file would fail here.
                ASSERT_EQ(p.tasks.count(link.uid), 1u);
                // The other task must list this one as a successor, with the same link type.
                bool mirrored = false;
                for (const auto& s : p.tasks.at(link.uid)->successors)
                    mirrored |= s.uid == t.first && s.type == link.type;
                EXPECT_TRUE(mirrored) << link.uid << " -> " << t.first;
            }
            // Assignments are reached through their task, so the task uid they carry has to agree
            // with it.
            for (const auto& a : t.second->assignments)
                EXPECT_EQ(a.second->task_uid, t.first);
        }
        for (const auto& c : p.calendars)
            exceptions += c.second->exceptions.size();
        EXPECT_EQ(p.tasks.size(), e.tasks);
        EXPECT_EQ(links, e.links);
        EXPECT_EQ(p.resources.size(), e.resources);
        EXPECT_EQ(assignments, e.assignments);
        EXPECT_EQ(exceptions, e.exceptions);
        ASSERT_FALSE(p.calendars.empty());

        // What was read writes a document that reads back to the same document.
        const std::string xml = writeRoundTrip(p);
        // The reference is the first export and not the sample itself: what the importer does not
        // keep is gone before the comparison starts.
        mpp::project_file back;
        readRoundTrip(xml, back);
        EXPECT_EQ(writeRoundTrip(back), xml);
        if (xmllintAvailable()) {
            EXPECT_TRUE(xmllintAccepts(xml));
        }
    }
    if (files == 0)
        GTEST_SKIP() << "none of the expected sample files is present";
}

TEST(XmlSamples, LinkTypesAndLagsOfSavedFile)
{
    const std::filesystem::path path =
        std::filesystem::path(QUORVAL_MSPDI_SAMPLES) / "task-links-project2010-mspdi.xml";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no sample file at " << path;
    std::ifstream in(path, std::ios::binary);
    mpp::project_file p;
    mpp::importProjectXml(in, p);
    // Successor uid -> {predecessor uid, type, lag seconds, lag format}.
    const struct {
        int task, predecessor, type;
        // Seconds of working time: 28800 is one eight-hour day, 57600 two days, 144000 a
        // forty-hour week and 288000 two weeks.
        long long lag;
        int format;
    } links[] = {{4, 3, mpp::finish_to_start, 28800, 2},   {6, 5, mpp::finish_to_start, 57600, 2},
                 {8, 7, mpp::finish_to_start, 144000, 3},  {10, 9, mpp::finish_to_start, 288000, 3},
                 {12, 11, mpp::start_to_finish, 57600, 2}, {14, 13, mpp::start_to_start, 57600, 2},
                 {16, 15, mpp::finish_to_finish, 57600, 2}};
    for (const auto& l : links) {
        SCOPED_TRACE(l.task);
        ASSERT_EQ(p.tasks.count(l.task), 1u);
        // The first link in the list is the one compared below, so the order in which the reader
        // adds predecessors matters.
        const auto& preds = p.tasks.at(l.task)->predecessors;
        ASSERT_FALSE(preds.empty());
        EXPECT_EQ(preds.front().uid, l.predecessor);
        EXPECT_EQ(preds.front().type, l.type);
        EXPECT_EQ(preds.front().link_lag.signedSeconds(), l.lag);
        EXPECT_EQ(preds.front().lag_format, l.format);
    }
    const mpp::project_calendar& standard = *p.calendars.at("Standard");
    // Slot 1 is Monday, a working day whose first span begins at 8:00.
    EXPECT_EQ(standard.week_days[1].day_type, 1);
    EXPECT_EQ(standard.week_days[1].working_time_count, 2);
    EXPECT_EQ(standard.week_days[1].working_times[0].from_time.seconds, 8 * 3600);
}

TEST(XmlSamples, ResourcesRatesAndNegativeLagOfSavedFile)
{
    const std::filesystem::path path = std::filesystem::path(QUORVAL_MSPDI_SAMPLES) / "New_Product.xml";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no sample file at " << path;
    std::ifstream in(path, std::ios::binary);
    mpp::project_file p;
    mpp::importProjectXml(in, p);
    // The key is the uid from the file, which need not be small or follow on from its neighbours.
    const mpp::project_resource& mary = *p.resources.at(1000101576);
    EXPECT_EQ(mary.name, "Mary Logan");
    EXPECT_EQ(mary.standard_rate.unit, mpp::per_day);
    // This is 80 a day in ten-thousandths.
    EXPECT_EQ(mary.standard_rate.amount, 800000);
    const auto& preds = p.tasks.at(28)->predecessors;
    ASSERT_FALSE(preds.empty());
    EXPECT_EQ(preds.front().uid, 25);
    // A lead of 432000 seconds, or fifteen eight-hour days. In the document's tenths of a minute
    // that is -72000.
    EXPECT_EQ(preds.front().link_lag.signedSeconds(), -432000);
}

} // namespace
