/*
 * Checks that checker limits, results and explanations survive being written as XML and read back,
 * and pins the exact text of the elements. CheckerElementTest covers limits and results: a test
 * gets its XML from writeChecker or a literal, parses it into m_doc, and loads it into m_params
 * and m_results or into locals for comparison. ExplanationsElementTest covers explanations, which
 * an ActivityManager keeps by activity pointer, so the activities have to exist before
 * explanations are set or read. A LogCapture has to be created before the call whose message it
 * checks.
 */
#include "projectfile/checkerelement.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/cpmparams.h"
#include "model/cpmresults.h"
#include "model/explanation.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;

// Compact mode leaves out line breaks and indentation, so a test can compare the whole output with
// one literal. With a null file the printer writes to its own memory, so the text is copied into
// the returned string before the printer is destroyed.
std::string printChecker(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// Must match what a default-constructed CPMParams writes, attribute order included, because
// NeverRunWritesOnlyTheLimits compares it letter by letter. MalformedLimitFailsAndChangesNothing
// also uses it as limits that read without error.
char const* const kDefaultParameters =
    "<parameters open_starts=\"1\" open_finishes=\"1\" excess_duration=\"45\" excess_lag=\"30\" "
    "excess_free_float=\"45\" excess_total_float=\"45\" constraints=\"1\" minimum_percent_critical=\"10\" "
    "maximum_percent_critical=\"25\"/>";

class CheckerElementTest : public ::testing::Test {
protected:
    // The returned element belongs to m_doc, and the next call clears that document, so a pointer
    // from an earlier call must not be used afterwards. The check is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value.
    tinyxml2::XMLElement* parse(std::string const& xml)
    {
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return m_doc.FirstChildElement();
    }

    // The document is local and owns every node made here, so the result is returned as text,
    // which outlives it.
    std::string writeChecker(CPMParams const& params, CPMResults const& results)
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* root = doc.NewElement("project");
        doc.InsertEndChild(root);
        constructCPMChecker(root, params, results);
        return printChecker(root);
    }

    // Reads a project element; the limits and results start as markers that show what the reader changed.
    void readChecker(std::string const& xml, char const* version = "4.5")
    {
        // No test writes -99 as a limit, so finding it after the call would mean that the limits
        // were not loaded.
        m_params.m_openStarts = -99;
        m_results = boost::none;
        EXPECT_TRUE(loadCPMChecker(parse(xml), QuorvalVersion(version), m_params, m_results));
    }

    tinyxml2::XMLDocument m_doc;
    CPMParams m_params;
    boost::optional<CPMResults> m_results;
    // The clock stands at 15:00 while m_today is midnight of the same day. A run date that falls
    // back to today must therefore drop the time of day to equal m_today.
    schedule::ScopedClock m_clock{pt::ptime(boost::gregorian::date(2026, 3, 4), pt::hours(15))};
    pt::ptime const m_today{boost::gregorian::date(2026, 3, 4)};
};

// Default results stand for a checker that has not run: no results element is written, and reading
// the text back leaves m_results empty instead of filling it with defaults.
TEST_F(CheckerElementTest, NeverRunWritesOnlyTheLimits)
{
    EXPECT_EQ(writeChecker(CPMParams(), CPMResults()),
              std::string("<project><cpm_checker>") + kDefaultParameters + "</cpm_checker></project>");
    readChecker(writeChecker(CPMParams(), CPMResults()));
    EXPECT_EQ(m_params, CPMParams());
    EXPECT_FALSE(m_results);
}

// Limits and results are compared both as text and as objects, so a writer and a reader that share
// the same mistake still fail on the literal.
TEST_F(CheckerElementTest, ResultsRoundTrip)
{
    CPMParams limits;
    limits.m_openStarts = 3;
    // A negative limit is legal and has to keep its sign.
    limits.m_excessLag = -2;
    limits.m_maximumPercentCritical = 40;
    CPMResults results;
    // The five microseconds force a fractional part, written with six digits as .000005, so a date
    // cut to whole seconds would not compare equal.
    results.m_date = pt::ptime(boost::gregorian::date(2025, 12, 31), pt::hours(23) + pt::microseconds(5));
    results.m_params = limits;
    // Only four of the eight results are set. The other four, duration, lag, total float and
    // constraints, keep their default and are written as Failed.
    results.m_openStarts = CPMResultType::Explained;
    results.m_openFinishes = CPMResultType::Passed;
    results.m_excessFreeFloat = CPMResultType::Passed;
    results.m_percentCritical = CPMResultType::Explained;
    // This flag has no attribute in the expected text, so the reader has to work it out from the
    // eight results. Four of them are Failed, which gives false.
    results.m_passed = false;

    std::string const xml = writeChecker(limits, results);
    EXPECT_EQ(
        xml, "<project><cpm_checker><parameters open_starts=\"3\" open_finishes=\"1\" excess_duration=\"45\" "
             "excess_lag=\"-2\" excess_free_float=\"45\" excess_total_float=\"45\" constraints=\"1\" "
             "minimum_percent_critical=\"10\" maximum_percent_critical=\"40\"/>"
             "<results date=\"20251231T230000.000005\" open_starts=\"Explained\" open_finishes=\"Passed\" "
             "excess_duration=\"Failed\" excess_lag=\"Failed\" excess_free_float=\"Passed\" "
             "excess_total_float=\"Failed\" constraints=\"Failed\" percent_critical=\"Explained\">"
             "<parameters open_starts=\"3\" open_finishes=\"1\" excess_duration=\"45\" excess_lag=\"-2\" "
             "excess_free_float=\"45\" excess_total_float=\"45\" constraints=\"1\" "
             "minimum_percent_critical=\"10\" maximum_percent_critical=\"40\"/>"
             "</results></cpm_checker></project>");
    readChecker(xml);
    EXPECT_EQ(m_params, limits);
    ASSERT_TRUE(m_results);
    EXPECT_EQ(*m_results, results);
}

// Each limit has its own number, from 2 to 10, so two names mapped to the wrong fields would show.
// The older names also differ between the two elements: open finishes is openfin among the limits
// but openfinish among the results.
TEST_F(CheckerElementTest, ReadsOlderNamesAndPlaces)
{
    // Older files keep the limits and results directly under the root, under their older names.
    readChecker("<project><cpmparams openstart=\"2\" openfin=\"3\" excessdur=\"4\" excesslag=\"5\" "
                "excessfloat=\"6\" excesstotalfloat=\"7\" constraints=\"8\" perclow=\"9\" perchigh=\"10\"/>"
                "<cpmresults dateran=\"20200101T080000\" openstart=\"Passed\" openfinish=\"Passed\" "
                "duration=\"Passed\" lag=\"Passed\" freefloat=\"Explained\" totalfloat=\"Passed\" "
                "constraints=\"Passed\" percentcritical=\"Passed\"/></project>",
                "0.53");
    EXPECT_EQ(m_params.m_openStarts, 2);
    EXPECT_EQ(m_params.m_openFinishes, 3);
    EXPECT_EQ(m_params.m_excessDuration, 4);
    EXPECT_EQ(m_params.m_excessLag, 5);
    EXPECT_EQ(m_params.m_excessFreeFloat, 6);
    EXPECT_EQ(m_params.m_excessTotalFloat, 7);
    EXPECT_EQ(m_params.m_constraints, 8);
    EXPECT_EQ(m_params.m_minimumPercentCritical, 9);
    EXPECT_EQ(m_params.m_maximumPercentCritical, 10);
    ASSERT_TRUE(m_results);
    EXPECT_EQ(m_results->m_date, pt::ptime(boost::gregorian::date(2020, 1, 1), pt::hours(8)));
    // Free float is the one result that isn't Passed, so a mix-up with total float would be
    // noticed.
    EXPECT_EQ(m_results->m_excessFreeFloat, CPMResultType::Explained);
    EXPECT_TRUE(m_results->m_passed);
    // The results element has no limits of its own: the run's limits are the defaults.
    EXPECT_EQ(m_results->m_params, CPMParams());

    // The current name wins over the older one.
    CPMParams params;
    // Takes the parent of the parameters element, not the element itself. Both names for open
    // starts are present with different values, 5 and 6, to show which one is used.
    loadCPMParams(params,
                  parse("<x><parameters open_starts=\"5\" openstart=\"6\" open_finishes=\"1\" "
                        "excess_duration=\"1\" excess_lag=\"1\" excess_free_float=\"1\" "
                        "excess_total_float=\"1\" constraints=\"1\" minimum_percent_critical=\"1\" "
                        "maximum_percent_critical=\"1\"/></x>"),
                  QuorvalVersion("4.5"));
    EXPECT_EQ(params.m_openStarts, 5);
}

// A run date is used from version 0.53 on, as the test above shows, while 0.52 ignores it and
// takes today. A missing date or one that isn't in date form also becomes today.
TEST_F(CheckerElementTest, DateOfTheRun)
{
    struct Case {
        char const* version;
        char const* attribute;
        pt::ptime expected;
    } const cases[] = {
        {"4.5", "date=\"20240229T120000\"", pt::ptime(boost::gregorian::date(2024, 2, 29), pt::hours(12))},
        {"0.52", "date=\"20240229T120000\"", m_today},
        {"4.5", "date=\"yesterday\"", m_today},
        {"4.5", "", m_today},
    };
    for (Case const& c : cases) {
        auto const results = loadCPMResults(parse(std::string("<x><results ") + c.attribute + "/></x>"),
                                            QuorvalVersion(c.version));
        ASSERT_TRUE(results) << c.attribute;
        EXPECT_EQ(results->m_date, c.expected) << c.version << " " << c.attribute;
    }

    LogCapture log;
    // Unlike "yesterday", this text has the form of a date but names month 13. That is an error:
    // it is logged with its element and attribute, then thrown, and does not fall back to today.
    EXPECT_THROW(loadCPMResults(parse("<x><results date=\"20241301T000000\"/></x>"), QuorvalVersion("4.5")),
                 std::out_of_range);
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR, "Unreadable attribute date=\"20241301T000000\" in <results>"));
}

// Without a checkerPassed attribute the flag is true when all eight results are Passed or
// Explained. When the attribute is present it decides alone, whatever the results say.
TEST_F(CheckerElementTest, PassedFlag)
{
    // Seven of the eight results, none of them Failed, so the percent_critical that a case adds,
    // or leaves out, settles the outcome.
    std::string const passedOrExplained =
        "open_starts=\"Passed\" open_finishes=\"Explained\" excess_duration=\"Passed\" excess_lag=\"Passed\" "
        "excess_free_float=\"Explained\" excess_total_float=\"Passed\" constraints=\"Passed\" ";
    // The spelling is exact: "passed" does not count as Passed, and checkerPassed="TRUE" is not
    // true even though the eight results would pass. The last case passes with no results at all,
    // because "true" overrides eight missing ones.
    struct Case {
        std::string attributes;
        bool passed;
    } const cases[] = {
        {passedOrExplained + "percent_critical=\"Passed\"", true},
        {passedOrExplained + "percent_critical=\"Failed\"", false},
        {passedOrExplained, false}, // a missing result is Failed
        {passedOrExplained + "percent_critical=\"passed\"", false},
        {passedOrExplained + "percent_critical=\"Passed\" checkerPassed=\"TRUE\"", false},
        {"checkerPassed=\"true\"", true},
    };
    for (Case const& c : cases) {
        auto const results =
            loadCPMResults(parse("<x><results " + c.attributes + "/></x>"), QuorvalVersion("0.50"));
        ASSERT_TRUE(results);
        EXPECT_EQ(results->m_passed, c.passed) << c.attributes;
    }
}

// Loading is all or nothing: if any limit can't be read, the call throws and both output arguments
// keep their earlier values.
TEST_F(CheckerElementTest, MalformedLimitFailsAndChangesNothing)
{
    // The logged name is the one found in the file, so an empty openstart is reported under its
    // older name, while a missing limit is reported under the current one. 2147483648 is one more
    // than a 32-bit int can hold.
    struct Case {
        char const* limit;
        char const* logged;
    } const cases[] = {
        {"open_starts=\"1.5\"", "Unreadable attribute open_starts=\"1.5\" in <parameters>"},
        {"openstart=\"\"", "Unreadable attribute openstart=\"\" in <parameters>"},
        {"open_starts=\"2147483648\"", "Unreadable attribute open_starts=\"2147483648\" in <parameters>"},
        {"", "Missing attribute \"open_starts\" in <parameters>"},
    };
    for (Case const& c : cases) {
        std::string const parameters = std::string("<parameters ") + c.limit +
                                       " open_finishes=\"1\" excess_duration=\"1\" excess_lag=\"1\" "
                                       "excess_free_float=\"1\" excess_total_float=\"1\" constraints=\"1\" "
                                       "minimum_percent_critical=\"1\" maximum_percent_critical=\"1\"/>";
        // The bad limits stand first directly in the checker, then inside the results with good
        // limits before them. The second form shows that good outer limits are not stored until
        // the inner ones have been read too.
        for (std::string const& xml :
             {"<project><cpm_checker>" + parameters + "</cpm_checker></project>",
              std::string("<project><cpm_checker>") + kDefaultParameters +
                  "<results date=\"20200101T000000\">" + parameters + "</results></cpm_checker></project>"}) {
            // A new capture for each input, since both inputs of a case log the same message and
            // the first one would otherwise satisfy the check for the second.
            LogCapture log;
            CPMParams params;
            // Neither input contains -7, so it can only still be there if the caller's limits were
            // left alone.
            params.m_openStarts = -7;
            // Starts filled, not empty, so that a reader which clears the results before it fails
            // is caught as well.
            boost::optional<CPMResults> results = CPMResults();
            EXPECT_ANY_THROW(loadCPMChecker(parse(xml), QuorvalVersion("4.5"), params, results)) << xml;
            EXPECT_EQ(params.m_openStarts, -7);
            ASSERT_TRUE(results);
            EXPECT_EQ(*results, CPMResults());
            EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.logged)) << xml;
        }
    }
}

class ExplanationsElementTest : public ::testing::Test {
protected:
    // m_manager is ready here because its default initializer runs before the constructor body. An
    // explanation read for an id outside these three is dropped.
    ExplanationsElementTest()
    {
        for (char const* id : {"A2", "A10", "B1"})
            m_manager->createActivity(Activity(id));
    }

    // The lookup is dereferenced unchecked, so the id must exist. The pointer belongs to the
    // current m_manager and has to be fetched again after a test replaces the manager.
    Activity const* activity(char const* id) const { return *m_manager->getActivityPtr(id); }

    std::string write(ActivityManager const& manager)
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* storepoint = doc.NewElement("storepoint");
        doc.InsertEndChild(storepoint);
        constructExplanations(storepoint, manager);
        return printChecker(storepoint);
    }

    // Takes the XML without its storepoint wrapper, which is added here. A parse failure ends only
    // this function, so the calling test still goes on to its own checks.
    void read(std::string const& explanations)
    {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(("<storepoint>" + explanations + "</storepoint>").c_str()),
                  tinyxml2::XML_SUCCESS);
        EXPECT_TRUE(loadExplanations(doc.FirstChildElement(), QuorvalVersion("4.5"), *m_manager));
    }

    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(schedule::Days);
};

// Types are written in a fixed order that differs from their numbers: the texts come out as t3,
// t6, t5, t4, t7, t1, t2. Within a type the order is A2, A10, B1, where a plain text sort would
// put A10 before A2.
TEST_F(ExplanationsElementTest, WritesByTypeThenIdAndReadsBack)
{
    // Relies on the types being numbered 1 to 7 without gaps. The number goes into the text, so
    // the output shows which type got which name.
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type)
        m_manager->setExplanation(activity("A10"),
                                  Explanation(wxString::Format("t%d", type), ExplanationType(type)));
    // B1 is set before A2, so the expected output can't come from the order of insertion.
    m_manager->setExplanation(activity("B1"), Explanation("b", ExcessiveLagExplanation));
    m_manager->setExplanation(activity("A2"),
                              Explanation(wxString::FromUTF8("a \xc3\xa9"), ExcessiveLagExplanation));

    std::string const xml = write(*m_manager);
    EXPECT_EQ(xml, "<storepoint><cpm_checker_explanations>"
                   "<explanation type=\"Excessive Duration\" id=\"A10\" text=\"t3\"/>"
                   "<explanation type=\"Excessive Free Float\" id=\"A10\" text=\"t6\"/>"
                   "<explanation type=\"Excessive Total Float\" id=\"A10\" text=\"t5\"/>"
                   "<explanation type=\"Excessive Lag\" id=\"A2\" text=\"a \xc3\xa9\"/>"
                   "<explanation type=\"Excessive Lag\" id=\"A10\" text=\"t4\"/>"
                   "<explanation type=\"Excessive Lag\" id=\"B1\" text=\"b\"/>"
                   "<explanation type=\"Non-Exempt Constraint\" id=\"A10\" text=\"t7\"/>"
                   "<explanation type=\"Open Start\" id=\"A10\" text=\"t1\"/>"
                   "<explanation type=\"Open Finish\" id=\"A10\" text=\"t2\"/>"
                   "</cpm_checker_explanations></storepoint>");

    auto const source = m_manager;
    // A second manager with the same ids but other activity objects, so an explanation found in it
    // can only have come from the XML.
    m_manager = std::make_shared<ActivityManager>(schedule::Days);
    for (char const* id : {"A2", "A10", "B1"})
        m_manager->createActivity(Activity(id));
    // Cuts off the 12 characters of the opening tag and the 13 of the closing one, because read()
    // adds them again.
    read(xml.substr(std::string("<storepoint>").size(),
                    xml.size() - std::string("<storepoint></storepoint>").size()));
    // Seven from the loop over the types plus the two extra lag explanations.
    EXPECT_EQ(m_manager->getExplanationCount(), 9u);
    EXPECT_EQ(m_manager->getExplanation(ExcessiveLagExplanation, activity("A2")).m_text,
              wxString::FromUTF8("a \xc3\xa9"));
    EXPECT_EQ(write(*m_manager), xml);
    EXPECT_EQ(write(ActivityManager(schedule::Days)), "<storepoint><cpm_checker_explanations/></storepoint>");
}

TEST_F(ExplanationsElementTest, WriterLeavesOutActivitiesNotInTheSchedule)
{
    LogCapture log;
    // Not added to the manager, yet used below as a key in its table, which stands for an activity
    // that has left the schedule.
    Activity const stranger("Z1");
    m_manager->explanationTable(OpenStartExplanation)[&stranger] = Explanation("gone", OpenStartExplanation);
    m_manager->setExplanation(activity("B1"), Explanation("kept", OpenStartExplanation));
    EXPECT_EQ(write(*m_manager), "<storepoint><cpm_checker_explanations>"
                                 "<explanation type=\"Open Start\" id=\"B1\" text=\"kept\"/>"
                                 "</cpm_checker_explanations></storepoint>");
    EXPECT_TRUE(log.contains(google::GLOG_ERROR,
                             "Explanation \"gone\" of an activity no longer in the schedule not saved"));
    // The activity is a local and dies before the fixture's manager does, so its entry is removed
    // while the pointer is still valid.
    m_manager->explanationTable(OpenStartExplanation).erase(&stranger);
}

// Older element and type names are accepted even though read() passes version 4.5. An entry that
// can't be placed is dropped and the load still reports success.
TEST_F(ExplanationsElementTest, ReadsOlderNamesAndDropsWhatItCannotPlace)
{
    LogCapture log;
    read("<explainations>"
         "<explaination id=\"A2\" type=\"Constraint\" text=\"old\"/>"
         "<explaination id=\"A10\" type=\"No Type\" text=\"none\"/>"
         "<explaination id=\"Q9\" type=\"Open Start\" text=\"unknown activity\"/>"
         "<explaination id=\"B1\" type=\"Sideways\" text=\"unknown type\"/>"
         "<explaination id=\"B1\" type=\"Open Finish\"/>"
         "</explainations>");
    // Kept are the A2 constraint and the B1 open finish. "No Type", the unknown activity and the
    // unknown type are dropped.
    EXPECT_EQ(m_manager->getExplanationCount(), 2u);
    EXPECT_EQ(m_manager->getExplanation(NonExemptConstraintExplanation, activity("A2")).m_text, "old");
    // This entry had no text attribute: a missing text doesn't drop the explanation.
    EXPECT_TRUE(m_manager->hasExplanation(OpenFinishExplanation, activity("B1")));
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, "Explanation of unknown activity \"Q9\" not loaded"));
    EXPECT_TRUE(log.contains(google::GLOG_WARNING,
                             "Explanation of type \"Sideways\" for activity \"B1\" not loaded"));
}

} // namespace
