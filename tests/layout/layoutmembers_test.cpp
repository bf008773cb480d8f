// The value types a layout is made of: filters it applies, sightlines, node dates, loose texts and images,
// page layout.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/lexical_cast.hpp>
#include <glog/logging.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "projectfile/quorvalversion.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"
#include "layout/looseimage.h"
#include "layout/nodedateoptions.h"
#include "layout/pagelayoutsettings.h"
#include "layout/sightlinesettings.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "style/fonts.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using namespace schedule;

// Whole hours on a calendar day. Leaving out the hour gives midnight, which is what a time cut
// down to its date compares equal to, as the clock tests at the end rely on.
pt::ptime memberAt(int year, int month, int day, int hour = 0)
{
    return pt::ptime(gr::date(year, month, day), pt::hours(hour));
}

// The font comes from the global wxWidgets list, which owns it and returns the same object for the
// same attributes. Tests can therefore compare fonts by address, and callers must not delete what
// they get. Two calls of arial(9) give one pointer, while a copied wxFont has another.
wxFont const* arial(int points, wxFontWeight weight = wxFONTWEIGHT_NORMAL)
{
    return wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight, false,
                                           ARIAL_FACE_NAME);
}

// Turns a node and its children into text so that two trees can be compared as strings. The second
// printer argument selects compact output, which keeps indentation and line breaks out of the
// comparison. The text is copied into the returned string before the printer that holds it goes
// away.
std::string print(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// ---------------------------------------------------------------- Applied filters

ActivityFilter namedFilter(char const* name, char const* id = "A")
{
    ActivityFilter filter(name, true);
    StringCriteria const criteria("ID", "Is Equal To", id, "");
    // The criteria object is a local, so the filter has to take its own copy here; a kept pointer
    // would dangle as soon as this function returns.
    filter.addCriteria(&criteria);
    return filter;
}

// Lists the filter names from index 0, the top of the stack, downwards, so one comparison checks
// both content and order.
std::vector<std::string> names(AppliedFilters const& filters)
{
    std::vector<FilterOption> options;
    filters.getFilters(options);
    std::vector<std::string> out;
    for (FilterOption const& option : options)
        out.push_back(option.filter.getName().utf8_string());
    return out;
}

// Filters are added in the order given and the first name ends up at index 0. With {"A", "B",
// "C"}, moving index 0 up is refused and index 2 is "C", the bottom.
AppliedFilters stack(std::vector<char const*> const& filterNames)
{
    AppliedFilters filters(nullptr);
    for (char const* name : filterNames)
        filters.addFilter(FilterOption(namedFilter(name), true, FilterOption::Include));
    return filters;
}

TEST(AppliedFiltersTest, StartsEmptyShowingAndBoundToItsProject)
{
    // There is no object at this address. The value is stored and compared, so building the stack
    // and the calls below must not follow the pointer.
    auto* const project = reinterpret_cast<ProjectAccess*>(0x10);
    AppliedFilters filters(project);
    EXPECT_EQ(filters.getProjectManager(), project);
    EXPECT_EQ(filters.getMode(), AppliedFilters::Show);
    EXPECT_TRUE(names(filters).empty());
}

TEST(AppliedFiltersTest, TheStackKeepsItsOwnCopiesOfTheFilters)
{
    ActivityFilter library = namedFilter("Mine");
    AppliedFilters filters(nullptr);
    filters.addFilter(FilterOption(library, false, FilterOption::Exclude));
    // The copy is taken before the library filter is edited and before the original stack is
    // cleared, so the checks below cover both sharing with the library and sharing between two
    // stacks.
    AppliedFilters const copy(filters);

    // Editing the library filter afterwards must not reach the layout's stack or its copies.
    std::vector<Criteria*> criteria;
    // The non-const overload hands out pointers to the filter's own criteria, so setEquality below
    // changes the library filter in place.
    library.getAllCriteria(criteria);
    ASSERT_EQ(criteria.size(), 1u);
    criteria[0]->setEquality("Contains");
    filters.clearFilters();

    std::vector<FilterOption> options;
    copy.getFilters(options);
    ASSERT_EQ(options.size(), 1u);
    std::vector<Criteria const*> held;
    // These pointers lead into options[0], so options has to outlive them.
    options[0].filter.getAllCriteria(held);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->getEquality(), "Is Equal To");
    EXPECT_FALSE(options[0].sampleAll);
    EXPECT_EQ(options[0].action, FilterOption::Exclude);
}

TEST(AppliedFiltersTest, RemovingByNameTakesTheUppermostAndRefusesUnknownNames)
{
    AppliedFilters filters = stack({"Old"});
    // setFilters replaces what was there: "Old" is gone, which is why two filters and not three
    // remain after the removal. The two "Twin" entries differ in sampleAll and action so that the
    // test can tell which one was taken.
    filters.setFilters({FilterOption(namedFilter("Twin", "X"), true, FilterOption::Include),
                        FilterOption(namedFilter("Late"), true, FilterOption::Include),
                        FilterOption(namedFilter("Twin", "Y"), false, FilterOption::Exclude)});
    ASSERT_TRUE(filters.removeFilter(wxString("Twin")));
    std::vector<FilterOption> options;
    filters.getFilters(options);
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1].filter.getName(), "Twin");
    // False marks the twin that was added last, so the removed one was the twin at index 0.
    EXPECT_FALSE(options[1].sampleAll);

    LogCapture log;
    // Names are compared with letter case, so "twin" matches nothing. The refusal returns false,
    // logs an error and leaves the stack as it was.
    EXPECT_FALSE(filters.removeFilter(wxString("twin")));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to remove non-existant applied filter: twin"));
    EXPECT_EQ(names(filters), (std::vector<std::string>{"Late", "Twin"}));
}

TEST(AppliedFiltersTest, IndexedOperationsStayInsideTheStack)
{
    AppliedFilters filters = stack({"A", "B", "C"});
    LogCapture log;
    // Moving past either end is refused with a logged error and not wrapped round; in a stack of
    // three the ends are index 0 and index 2.
    EXPECT_FALSE(filters.moveFilterUp(0));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to move the top filter up"));
    EXPECT_FALSE(filters.moveFilterDown(2));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to move the bottom filter down"));
    // Indexes the dialogs never send must not reach past the stack.
    EXPECT_FALSE(filters.moveFilterUp(3));
    EXPECT_FALSE(filters.moveFilterDown(-1));
    EXPECT_FALSE(filters.removeFilter(3));
    EXPECT_FALSE(filters.removeFilter(-1));
    EXPECT_EQ(names(filters), (std::vector<std::string>{"A", "B", "C"}));

    // A move swaps two neighbours. Up from 2 turns A, B, C into A, C, B; down from 0 then gives C,
    // A, B; removing index 1 takes out A and leaves C, B. The steps build on one another, so their
    // order matters.
    EXPECT_TRUE(filters.moveFilterUp(2));
    EXPECT_EQ(names(filters), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_TRUE(filters.moveFilterDown(0));
    EXPECT_EQ(names(filters), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_TRUE(filters.removeFilter(1));
    EXPECT_EQ(names(filters), (std::vector<std::string>{"C", "B"}));

    filters.setMode(AppliedFilters::Hide);
    // Clearing empties the stack but keeps the mode, which is set to Hide just before to show
    // this.
    filters.clearFilters();
    EXPECT_TRUE(names(filters).empty());
    EXPECT_EQ(filters.getMode(), AppliedFilters::Hide);
}

TEST(AppliedFiltersTest, TheSectionReadsBackToTheSameText)
{
    AppliedFilters filters(nullptr);
    filters.addFilter(FilterOption(namedFilter("First"), false, FilterOption::Exclude));
    filters.addFilter(FilterOption(namedFilter("Second", "B"), true, FilterOption::Include));
    filters.addFilter(FilterOption(namedFilter("Third"), false, FilterOption::Invert));
    filters.setMode(AppliedFilters::Select);

    tinyxml2::XMLDocument doc;
    auto* layout = doc.NewElement("layout");
    doc.InsertEndChild(layout);
    // An existing child shows that the section is appended after what the layout already holds;
    // the lookup by LastChildElement below depends on that.
    layout->InsertNewChildElement("earlier");
    ASSERT_TRUE(filters.serializeFilters(layout));
    tinyxml2::XMLElement const* section = layout->LastChildElement();
    ASSERT_STREQ(section->Name(), "applied_filters");
    EXPECT_STREQ(section->Attribute("settings"), "select");
    auto const* first = section->FirstChildElement("applied_filter");
    ASSERT_NE(first, nullptr);
    // sampleAll false is written as the word "working", and the Exclude action as "exclude".
    EXPECT_STREQ(first->Attribute("sample_set"), "working");
    EXPECT_STREQ(first->Attribute("ifs"), "exclude");
    ASSERT_NE(first->FirstChildElement("filter"), nullptr);

    AppliedFilters read(nullptr);
    ASSERT_TRUE(read.deserializeFilters(section));
    EXPECT_EQ(read.getMode(), AppliedFilters::Select);
    // Writing the settings that were read and comparing the two texts covers the order, actions,
    // sample sets and criteria of the three filters without checking them one by one.
    tinyxml2::XMLDocument again;
    auto* layout2 = again.NewElement("layout");
    again.InsertEndChild(layout2);
    read.serializeFilters(layout2);
    EXPECT_EQ(print(layout2->FirstChildElement()), print(section));
}

TEST(AppliedFiltersTest, ActionsAreWrittenByTheirLowestBitAndUnknownModesNotAtAll)
{
    AppliedFilters filters(nullptr);
    // The action is a set of bits but the file holds one word. With Include and Exclude both set,
    // "include" is written; with no bit set, the word falls to "invert".
    filters.addFilter(FilterOption(namedFilter("Both"), true, FilterOption::Include | FilterOption::Exclude));
    filters.addFilter(FilterOption(namedFilter("None"), true, 0));
    // 3 is not one of the known modes, so the settings attribute is left out and no wrong word
    // reaches the file.
    filters.setMode(3);
    tinyxml2::XMLDocument doc;
    // The element is not inserted into the document, but the document still owns it and frees it,
    // so doc must outlive the pointers below.
    auto* layout = doc.NewElement("layout");
    filters.serializeFilters(layout);
    auto const* section = layout->FirstChildElement("applied_filters");
    EXPECT_EQ(section->Attribute("settings"), nullptr);
    auto const* first = section->FirstChildElement("applied_filter");
    EXPECT_STREQ(first->Attribute("ifs"), "include");
    EXPECT_STREQ(first->NextSiblingElement()->Attribute("ifs"), "invert");
}

TEST(AppliedFiltersTest, ReadingOlderAndIncompleteSections)
{
    // Each row gives a section and what must be read from it: one sampleAll and one action per
    // filter that is kept, and the final mode. The second row uses the older element and attribute
    // names. In the third, "All" and "Exclude" fail on their capital letters and give working and
    // invert.
    struct Case {
        char const* xml;
        std::vector<bool> sampleAll;
        std::vector<int> actions;
        int mode;
    } const cases[] = {
        // Missing words fall to working and invert; an unknown mode word (letter case counts) is ignored.
        {R"(<applied_filters settings="Show"><applied_filter><filter name="F" matches_all="true"/>
            </applied_filter></applied_filters>)",
         {false},
         {FilterOption::Invert},
         AppliedFilters::Hide},
        {R"(<appliedfilters settings="highlight"><appliedfilter sampleset="all" ifs="include">
            <activityfilter name="F" matches_all="true"/></appliedfilter></appliedfilters>)",
         {true},
         {FilterOption::Include},
         AppliedFilters::Highlight},
        {R"(<applied_filters settings="show"><applied_filter sample_set="All" ifs="Exclude">
            <filter name="F" matches_all="true"/></applied_filter></applied_filters>)",
         {false},
         {FilterOption::Invert},
         AppliedFilters::Show},
        // An option without its filter is passed over rather than read as a filter of nothing.
        {R"(<applied_filters><applied_filter sample_set="all" ifs="include"/>
            <applied_filter sample_set="all" ifs="exclude"><filter name="F" matches_all="true"/>
            </applied_filter></applied_filters>)",
         {true},
         {FilterOption::Exclude},
         AppliedFilters::Hide},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(c.xml), tinyxml2::XML_SUCCESS);
        // Reading adds to the filters already there instead of replacing them, so "Kept" stays at
        // index 0 and the filters read begin at index 1.
        AppliedFilters filters = stack({"Kept"});
        // The mode is set beforehand so that a row with a missing or unknown settings word can
        // show that the earlier mode, Hide, survives.
        filters.setMode(AppliedFilters::Hide);
        ASSERT_TRUE(filters.deserializeFilters(doc.RootElement()));
        std::vector<FilterOption> options;
        filters.getFilters(options);
        // This must stop the test on a mismatch, because the loop below indexes options by the
        // expected count.
        ASSERT_EQ(options.size(), c.sampleAll.size() + 1);
        EXPECT_EQ(options[0].filter.getName(), "Kept");
        for (std::size_t i = 0; i < c.sampleAll.size(); ++i) {
            EXPECT_EQ(options[i + 1].sampleAll, c.sampleAll[i]);
            EXPECT_EQ(options[i + 1].action, c.actions[i]);
            EXPECT_EQ(options[i + 1].filter.getName(), "F");
        }
        EXPECT_EQ(filters.getMode(), c.mode);
    }
}

// ---------------------------------------------------------------- Sightlines

void expectSameSightlines(SightlineSettings const& a, SightlineSettings const& b)
{
    // The fields are compared one at a time so that a failure names the field that differs. A new
    // setting has to be added here too, or the round trip test will not notice that it was lost.
    EXPECT_EQ(a.nonWorkVisibility, b.nonWorkVisibility);
    EXPECT_EQ(a.nonWorkBackgroundColour, b.nonWorkBackgroundColour);
    EXPECT_EQ(a.nonWorkBorderColour, b.nonWorkBorderColour);
    EXPECT_EQ(a.projectStartShown, b.projectStartShown);
    EXPECT_EQ(a.projectStartColour, b.projectStartColour);
    EXPECT_EQ(a.projectStartLineType, b.projectStartLineType);
    EXPECT_EQ(a.projectFinishShown, b.projectFinishShown);
    EXPECT_EQ(a.projectFinishColour, b.projectFinishColour);
    EXPECT_EQ(a.projectFinishLineType, b.projectFinishLineType);
    EXPECT_EQ(a.dataDateShown, b.dataDateShown);
    EXPECT_EQ(a.dataDateColour, b.dataDateColour);
    EXPECT_EQ(a.dataDateLineType, b.dataDateLineType);
    EXPECT_EQ(a.todayShown, b.todayShown);
    EXPECT_EQ(a.todayColour, b.todayColour);
    EXPECT_EQ(a.todayLineType, b.todayLineType);
    EXPECT_EQ(a.majorShown, b.majorShown);
    EXPECT_EQ(a.minorShown, b.minorShown);
    EXPECT_EQ(a.majorLineType, b.majorLineType);
    EXPECT_EQ(a.minorLineType, b.minorLineType);
    EXPECT_EQ(a.majorSpread, b.majorSpread);
    EXPECT_EQ(a.minorSpread, b.minorSpread);
    EXPECT_EQ(a.majorUnit, b.majorUnit);
    EXPECT_EQ(a.minorUnit, b.minorUnit);
    EXPECT_EQ(a.majorColour, b.majorColour);
    EXPECT_EQ(a.minorColour, b.minorColour);
}

TEST(SightlineSettingsTest, Defaults)
{
    // Other tests lean on these values: a line that is hidden for want of an attribute keeps the
    // default colour checked here, and the reading of old files is compared with a default object.
    SightlineSettings const s;
    EXPECT_EQ(s.nonWorkVisibility, SightlineSettings::PerActivity);
    EXPECT_EQ(s.nonWorkBackgroundColour, wxColour(0, 0, 0));
    EXPECT_EQ(s.nonWorkBorderColour, wxColour(0, 0, 0));
    EXPECT_TRUE(s.projectStartShown);
    EXPECT_EQ(s.projectStartColour, wxColour(110, 170, 110));
    EXPECT_EQ(s.projectStartLineType, "Dotted");
    EXPECT_TRUE(s.projectFinishShown);
    EXPECT_EQ(s.projectFinishColour, wxColour(213, 95, 74));
    EXPECT_EQ(s.projectFinishLineType, "Dotted");
    EXPECT_TRUE(s.dataDateShown);
    EXPECT_EQ(s.dataDateColour, wxColour(0, 174, 250));
    EXPECT_EQ(s.dataDateLineType, "Dotted");
    EXPECT_FALSE(s.todayShown);
    EXPECT_EQ(s.todayColour, wxColour(164, 173, 147));
    EXPECT_EQ(s.todayLineType, "Dotted");
    EXPECT_TRUE(s.majorShown);
    EXPECT_TRUE(s.minorShown);
    EXPECT_EQ(s.majorLineType, "Short Dash");
    EXPECT_EQ(s.minorLineType, "Dotted");
    EXPECT_EQ(s.majorSpread, 1);
    EXPECT_EQ(s.minorSpread, 1);
    EXPECT_EQ(s.majorUnit, Years);
    EXPECT_EQ(s.minorUnit, Months);
    EXPECT_EQ(s.majorColour, wxColour(255, 128, 0));
    EXPECT_EQ(s.minorColour, wxColour(255, 166, 77));
    EXPECT_EQ(s.minorColour.Alpha(), 255);
}

TEST(SightlineSettingsTest, UpdateHighlightLightensTheDataDateColour)
{
    SightlineSettings s;
    // Each channel is raised by 100 and stops at 255. The default data date colour (0, 174, 250)
    // gives 100, 274 and 350, so (100, 255, 255). The second colour reaches the limit exactly in
    // blue, 155 + 100, and goes over it in red.
    EXPECT_EQ(s.getUpdateHighlight(), wxColour(100, 255, 255));
    s.setDataDateColour(wxColour(200, 10, 155));
    EXPECT_EQ(s.getUpdateHighlight(), wxColour(255, 110, 255));
    EXPECT_EQ(s.getUpdateHighlight().Alpha(), 255);
}

class SightlineXmlTest : public ::testing::Test {
protected:
    // Reads <sightlines .../> with the given attributes into settings that start at the defaults.
    SightlineSettings read(std::string const& attributes, char const* version = "4.5")
    {
        std::string const xml = "<sightlines " + attributes + "/>";
        // A fatal assertion cannot be used in a function that returns a value, so a parse error is
        // reported here and the reading still goes on.
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        SightlineSettings s;
        s.deserialize(m_doc.RootElement(), QuorvalVersion(version));
        return s;
    }

    // Kept in the fixture so that the parsed element stays alive while it is read. Each new parse
    // discards the previous tree, so pointers from an earlier one must not be kept.
    tinyxml2::XMLDocument m_doc;
};

// What the writer always emits, so that a case can leave out or change one thing.
std::string const kRequired = R"#(project_start="true" data_date="true" major="true" minor="true" )#"
                              R"#(major_unit="Years" minor_unit="Months" )#";

TEST_F(SightlineXmlTest, WrittenSettingsReadBackUnchanged)
{
    // Both visibilities are needed. A missing word reads as Shared, so the PerActivity round
    // proves that the attribute was really written.
    for (int visibility : {SightlineSettings::PerActivity, SightlineSettings::Shared}) {
        SightlineSettings written;
        written.nonWorkVisibility = static_cast<SightlineSettings::NonWorkVisibility>(visibility);
        written.setNonWorkBackgroundColor(wxColour(250, 250, 250));
        written.setNonWorkBorderColor(wxColour(242, 242, 242));
        // The values changed here differ from the defaults. An attribute that the writer or the
        // reader dropped would otherwise go unseen, because the reading object starts at the
        // defaults.
        written.projectStartShown = false;
        written.setProjectFinishLineType("Long Dash");
        written.setDataDateLineType("Dot Dash");
        written.todayShown = true;
        written.setTodayColour(wxColour(1, 2, 3));
        written.majorSpread = 4;
        written.minorSpread = 2;
        written.majorUnit = Weeks;
        written.minorUnit = Days;
        written.minorShown = false;
        written.setMinorLineType("Solid");
        written.setMajorColour(wxColour(9, 8, 7));

        tinyxml2::XMLDocument doc;
        auto* layout = doc.NewElement("layout");
        doc.InsertEndChild(layout);
        ASSERT_TRUE(written.serializeSightline(layout));
        auto const* element = layout->LastChildElement("sightlines");
        ASSERT_NE(element, nullptr);
        EXPECT_STREQ(element->Attribute("major_unit"), "Weeks");
        EXPECT_STREQ(element->Attribute("major_color"), "rgb(9, 8, 7)");
        SightlineSettings read;
        // The version has to be the current one: for old versions the reader takes just the
        // shading and leaves the lines alone.
        ASSERT_TRUE(read.deserialize(element, QuorvalVersion::current()));
        expectSameSightlines(read, written);
    }
}

TEST_F(SightlineXmlTest, AnUnknownVisibilityIsNotWrittenAndReadsAsShared)
{
    SightlineSettings written;
    // A number outside the enumeration has no word, so the writer leaves the attribute out.
    written.nonWorkVisibility = static_cast<SightlineSettings::NonWorkVisibility>(5);
    tinyxml2::XMLDocument doc;
    auto* layout = doc.NewElement("layout");
    doc.InsertEndChild(layout);
    written.serializeSightline(layout);
    auto const* element = layout->FirstChildElement("sightlines");
    EXPECT_EQ(element->Attribute("nonwork_visibility"), nullptr);
    SightlineSettings read;
    read.deserialize(element, QuorvalVersion::current());
    // A missing attribute sets Shared even though a new object starts as PerActivity. An unknown
    // word is a different case and leaves the value unchanged.
    EXPECT_EQ(read.nonWorkVisibility, SightlineSettings::Shared);
}

TEST_F(SightlineXmlTest, FilesBeforeTheLinesKeepThemAndReadOnlyTheShading)
{
    SightlineSettings const s = read(R"#(project_start="false" major_unit="nonsense" )#"
                                     R"#(nonwork_background="rgb(1, 2, 3)" nonworkborder="rgb(4, 5, 6)")#",
                                     "0.19");
    SightlineSettings expected;
    // The text has no visibility attribute, so Shared is expected here. The line attributes in it
    // must be skipped before they are interpreted: read as a unit, "nonsense" would throw.
    expected.nonWorkVisibility = SightlineSettings::Shared;
    expected.nonWorkBackgroundColour = wxColour(1, 2, 3);
    expected.nonWorkBorderColour = wxColour(4, 5, 6);
    expectSameSightlines(s, expected);
}

TEST_F(SightlineXmlTest, MissingLinesAndLineTypesTakeTheirOlderMeaning)
{
    // A finish or today line needs all three of its attributes; otherwise it is hidden.
    SightlineSettings s = read(kRequired + R"#(project_finish="true" project_finish_color="rgb(1, 1, 1)" )#"
                                           R"#(today="on" today_color="rgb(2, 2, 2)")#");
    // No line type is given for the finish or for today, so both are hidden, and the colours that
    // are present are ignored in favour of the defaults.
    EXPECT_FALSE(s.projectFinishShown);
    EXPECT_EQ(s.projectFinishColour, wxColour(213, 95, 74));
    EXPECT_EQ(s.projectFinishLineType, "Dotted");
    EXPECT_FALSE(s.todayShown);
    EXPECT_EQ(s.todayColour, wxColour(164, 173, 147));
    // A missing line type does not mean the same for each line: project start gives "Dotted", the
    // data date "Solid" and the major line an empty text, although a new object has "Dotted" for
    // the data date and "Short Dash" for the major line. Folding these into one fallback would
    // change how such files look.
    EXPECT_EQ(s.projectStartLineType, "Dotted");
    EXPECT_EQ(s.dataDateLineType, "Solid");
    EXPECT_EQ(s.majorLineType, "");
    EXPECT_EQ(s.majorSpread, 1);

    s = read(kRequired +
             R"#(projectfinish="on" projectfinishcolor="rgb(1, 1, 1)" projectfinishlinetype="Solid" )#"
             R"#(today="on" todaycolor="rgb(2, 2, 2)" todaylinetype="Long Dash")#");
    // The older names without underscores count towards the three attributes, and "on" means the
    // same as "true".
    EXPECT_TRUE(s.projectFinishShown);
    EXPECT_EQ(s.projectFinishColour, wxColour(1, 1, 1));
    EXPECT_EQ(s.projectFinishLineType, "Solid");
    EXPECT_TRUE(s.todayShown);
    EXPECT_EQ(s.todayColour, wxColour(2, 2, 2));
    EXPECT_EQ(s.todayLineType, "Long Dash");
}

TEST_F(SightlineXmlTest, AttributeTexts)
{
    SightlineSettings s = read(R"#(projectstart="true" projectstartcolor="rgb(7, 7, 7)" data_date="on" )#"
                               R"#(major="True" minor="on" majorunit="weeks" minor_unit="day" )#"
                               R"#(major_spread="3x" minorspread="x3" nonwork_visibility="shared")#");
    // "true" and "on" switch a line on. "True" does not, and it turns the major line off although
    // the default is on, so an unrecognised word counts as false here.
    EXPECT_TRUE(s.projectStartShown);
    EXPECT_EQ(s.projectStartColour, wxColour(7, 7, 7));
    EXPECT_TRUE(s.dataDateShown);
    EXPECT_FALSE(s.majorShown);
    EXPECT_TRUE(s.minorShown);
    // Unit words are more forgiving than the switches: the lower case "weeks" and the singular
    // "day" are both understood.
    EXPECT_EQ(s.majorUnit, Weeks);
    EXPECT_EQ(s.minorUnit, Days);
    // The leading digits are used and the rest is dropped, so "3x" is 3.
    EXPECT_EQ(s.majorSpread, 3);
    // No digits would be a spread of 0, and the grid drawing could never advance.
    EXPECT_EQ(s.minorSpread, 1);
    // An unknown visibility word leaves the value alone.
    EXPECT_EQ(s.nonWorkVisibility, SightlineSettings::PerActivity);

    // The current name wins over the older one; a spread too long for an int is limited, not wrapped, and
    // one below 1 is raised to 1.
    s = read(kRequired + R"#(project_start_color="rgb(1, 0, 0)" projectstartcolor="rgb(0, 1, 0)" )#"
                         R"#(major_spread="99999999999999999999" minor_spread="-99999999999999999999")#");
    EXPECT_EQ(s.projectStartColour, wxColour(1, 0, 0));
    EXPECT_EQ(s.majorSpread, std::numeric_limits<int>::max());
    EXPECT_EQ(s.minorSpread, 1);
}

TEST_F(SightlineXmlTest, AnUnknownUnitWordStopsTheReading)
{
    std::string const xml = R"#(<sightlines project_start="false" major_unit="fortnights"/>)#";
    ASSERT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    SightlineSettings s;
    // The exception passes through to the caller. project_start is read before the units, so its
    // new value is already in place when the reading stops, and the object is then partly updated.
    EXPECT_THROW(s.deserialize(m_doc.RootElement(), QuorvalVersion::current()), boost::bad_lexical_cast);
    EXPECT_FALSE(s.projectStartShown);
}

// ---------------------------------------------------------------- Node dates

TEST(NodeDateOptionsTest, DefaultsAreTheHiddenDate)
{
    NodeDateOptions const options;
    EXPECT_FALSE(options.shown);
    EXPECT_EQ(options.alignment, NodeDateOptions::Top);
    EXPECT_EQ(options.font, nullptr);
    EXPECT_EQ(options.foregroundColour, wxColour(0, 0, 0, 255));
    // The shared constant for a hidden date equals a default-built object, so code can compare
    // against it instead of testing single fields.
    EXPECT_TRUE(options == HiddenNodeDate);
}

TEST(NodeDateOptionsTest, AlignmentTexts)
{
    struct {
        int alignment;
        char const* text;
    } const cases[] = {{0, "Top"}, {1, "Right"}, {2, "Bottom"}, {3, "Left"}, {7, "Top"}, {-1, "Top"}};
    for (auto const& c : cases) {
        NodeDateOptions options;
        options.alignment = static_cast<NodeDateOptions::Alignment>(c.alignment);
        EXPECT_EQ(options.alignmentString(), c.text) << c.alignment;
    }
}

TEST(NodeDateOptionsTest, EqualityLooksAtEveryFieldAndTheFontObject)
{
    NodeDateOptions base;
    base.shown = true;
    base.alignment = NodeDateOptions::Left;
    base.font = arial(9);
    base.foregroundColour = wxColour(10, 20, 30);

    NodeDateOptions same = base;
    same.font = arial(9); // the list gives equal fonts one object
    EXPECT_TRUE(same == base);
    EXPECT_FALSE(base == HiddenNodeDate);

    // This copy looks the same as the listed font but has its own address. Equality compares the
    // pointers, so it counts as a different font.
    wxFont const separate(*arial(9));
    // Four copies with one field changed in each: if the comparison skipped a field, exactly that
    // copy would wrongly compare equal.
    NodeDateOptions changed[4] = {base, base, base, base};
    changed[0].shown = false;
    changed[1].alignment = NodeDateOptions::Right;
    changed[2].font = &separate;
    changed[3].foregroundColour = wxColour(10, 20, 31);
    for (NodeDateOptions const& other : changed)
        EXPECT_FALSE(other == base);
}

// ---------------------------------------------------------------- Loose texts and images

TEST(LooseTextTest, FieldsValidityAndEquality)
{
    LooseText const text("Two\nlines", memberAt(2015, 3, 2), 4, arial(10), LooseObject::TopLeft);
    EXPECT_EQ(text.getText(), "Two\nlines");
    EXPECT_EQ(text.getAnchorDate(), memberAt(2015, 3, 2));
    EXPECT_EQ(text.getLine(), 4);
    EXPECT_EQ(text.getFont(), arial(10));
    EXPECT_EQ(text.getAnchorPosition(), LooseObject::TopLeft);
    EXPECT_EQ(text.getColour(), wxColour(0, 0, 0, 255));
    EXPECT_TRUE(text.isValid());
    // An unset anchor date is enough to make a text invalid, even when it has a font and a text.
    EXPECT_FALSE(LooseText("x", pt::not_a_date_time, 0, arial(10), LooseObject::TopLeft).isValid());

    LooseText copy = text;
    EXPECT_TRUE(copy == text);
    // Each copy differs from the original in one respect, often by the smallest step: one letter's
    // case, one hour, one line, one point, one blue level. The last has an equal font in a
    // separate object, which counts as a difference because fonts are compared by address.
    std::vector<LooseText> changed(6, text);
    changed[0].setText("two\nlines");
    changed[1].setAnchorDate(memberAt(2015, 3, 2, 1));
    changed[2].setLine(5);
    changed[3].setFont(arial(11));
    changed[4].setColour(wxColour(0, 0, 1));
    wxFont const separate(*arial(10));
    changed[5].setFont(&separate);
    for (LooseText const& other : changed)
        EXPECT_FALSE(other == text);
}

// One flat colour is enough, since the tests look at sizes and shared pixel data and not at the
// content.
wxImage picture(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 100, 50);
    return image;
}

LooseImage image(wxImage const& source, int width)
{
    // The height of 999 is there to be ignored: the shown height must follow from the width and
    // the source's proportions. A 400 x 300 source at width 100 gives 300 x 100 / 400 = 75.
    return LooseImage(wxFileName("/tmp/logo.png"), source, memberAt(2015, 3, 2), 1, wxSize(width, 999),
                      LooseObject::TopLeft);
}

TEST(LooseImageTest, AWidthRescalesTheShownPictureButNotTheSource)
{
    wxImage const source = picture(400, 300);
    LooseImage const scaled = image(source, 100);
    EXPECT_TRUE(scaled.isValid());
    EXPECT_EQ(scaled.getImage(1.0).GetSize(), wxSize(100, 75));
    // The full-size source is kept beside the scaled picture, so a later Rescale can start from
    // the original pixels.
    EXPECT_EQ(scaled.getSourceImage().GetSize(), wxSize(400, 300));
    EXPECT_EQ(scaled.getFileName().GetFullPath(), "/tmp/logo.png");
    EXPECT_EQ(scaled.getAnchorDate(), memberAt(2015, 3, 2));
    EXPECT_EQ(scaled.getLine(), 1);

    // Zero and negative widths both mean that no width was asked for.
    for (int width : {0, -1}) {
        LooseImage const plain = image(source, width);
        // Not rescaled: the very picture given, shared.
        EXPECT_EQ(plain.getImage(1.0).GetData(), source.GetData());
        // A zoom above 1 does not enlarge the picture; getImage returns it at its own size, and
        // drawing code has to do any stretching.
        EXPECT_EQ(plain.getImage(2.0).GetSize(), wxSize(400, 300));
    }
}

TEST(LooseImageTest, ARescaleGivesExactlyTheWidthAskedFor)
{
    // Widths whose ratio to the source's is not exact in binary: 115 / 100 x 100 is a hair below 115.
    wxImage const source = picture(100, 60);
    struct Case {
        int width;
        // The width must come out as asked, while the height is cut down to whole pixels and kept
        // at 1 or more. Width 57 gives 60 x 0.57 = 34.2, so 34; 333 gives 199.8, so 199; width 1
        // gives 0.6, which would be 0 and is raised to 1. Cutting the computed width in the same
        // way could turn 115 into 114.
        wxSize shown;
    } const cases[] = {{115, {115, 69}}, {57, {57, 34}}, {29, {29, 17}}, {1, {1, 1}}, {333, {333, 199}}};
    for (Case const& c : cases) {
        LooseImage scaled = image(source, -1);
        scaled.Rescale(c.width);
        EXPECT_EQ(scaled.getImage(1.0).GetSize(), c.shown) << c.width;
    }
}

TEST(LooseImageTest, APictureThatFailedToLoadStaysInvalidWhateverTheWidth)
{
    LooseImage broken = image(wxImage(), 100);
    EXPECT_FALSE(broken.isValid());
    // Rescale reports success although there is nothing to scale, so its result does not tell
    // whether the picture is usable; isValid does.
    EXPECT_TRUE(broken.Rescale(50));
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.getImage(1.0).IsOk());
    // A reduced zoom must hand back the invalid picture as well, without trying to scale it.
    EXPECT_FALSE(broken.getImage(0.5).IsOk());
}

TEST(LooseImageTest, ReducedCopiesAreKeptUntilTheZoomOrThePictureChanges)
{
    LooseImage shown = image(picture(400, 300), 200);
    wxImage const& half = shown.getImage(0.5);
    EXPECT_EQ(half.GetSize(), wxSize(100, 75));
    unsigned char const* data = half.GetData();
    // The same pixel address on a second call shows that the reduced copy was reused and not made
    // again.
    EXPECT_EQ(shown.getImage(0.5).GetData(), data);
    // The shown picture is 200 x 150, so a quarter is 50 x 37.5 and the height is cut to 37.
    EXPECT_EQ(shown.getImage(0.25).GetSize(), wxSize(50, 37));

    shown.Rescale(100);
    EXPECT_EQ(shown.getImage(1.0).GetSize(), wxSize(100, 75));
    // This zoom was last used on the 200 wide picture. A reduced copy that survived Rescale would
    // still be 50 x 37; made from the new 100 x 75 picture it is 25 x 18.
    EXPECT_EQ(shown.getImage(0.25).GetSize(), wxSize(25, 18));
    // However small or odd the zoom, the copy keeps a pixel.
    EXPECT_EQ(shown.getImage(0.0001).GetSize(), wxSize(1, 1));
    // A zoom that is not a number fails every ordered comparison and has no defined conversion to
    // an int, so it has to be caught before a size is computed from it.
    EXPECT_EQ(shown.getImage(std::nan("")).GetSize(), wxSize(1, 1));

    LooseImage const copy = shown;
    // Copying shares the source pixels instead of duplicating them, so copies of a large picture
    // stay cheap.
    EXPECT_EQ(copy.getSourceImage().GetData(), shown.getSourceImage().GetData());
    EXPECT_EQ(copy.getImage(1.0).GetSize(), wxSize(100, 75));
}

// ---------------------------------------------------------------- Page layout

TEST(PageLayoutSettingsTest, NewSettingsAreMarkedAsNeverSet)
{
    // The clock must be fixed before the settings are built, since the constructor takes the
    // custom dates from today. The hour, 15, is there to show that they are cut back to midnight.
    ScopedClock const clock(memberAt(2016, 2, 29, 15));
    PageLayoutSettings const s;
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.getRangeStart(), PageLayoutSettings::ProjectStart);
    EXPECT_EQ(s.getRangeFinish(), PageLayoutSettings::ProjectFinish);
    EXPECT_EQ(s.getCustomStartDate(), memberAt(2016, 2, 29));
    EXPECT_EQ(s.getCustomFinishDate(), memberAt(2016, 2, 29));
    EXPECT_EQ(s.getFitPages(), 1);
    EXPECT_EQ(s.getUserScale(), 100);
    EXPECT_EQ(s.getBuffer(), 7);
    EXPECT_EQ(s.getLogo1Path(), "");
    // The second logo starts with the word "default" and the first with an empty path, yet neither
    // has a picture at this point.
    EXPECT_EQ(s.getLogo2Path(), "default");
    EXPECT_FALSE(s.getLogo1Image().IsOk());
    EXPECT_FALSE(s.getLogo2Image().IsOk());
    EXPECT_FALSE(s.getCpmCoverSheet());
    EXPECT_EQ(s.getFooterLocation(), PageLayoutSettings::FooterBottom);
    EXPECT_EQ(s.getFooterPages(), PageLayoutSettings::NoPages);
    EXPECT_EQ(s.getDescription(), "");
    // Compared by address, which works because the settings take their font from the same shared
    // list as the helper.
    EXPECT_EQ(s.getDescriptionFont(), arial(8));
    EXPECT_EQ(s.getDescriptionColour(), wxColour(0, 0, 0, 255));
    EXPECT_EQ(s.getHorizontalAlignment(), HAlign::Center);
    EXPECT_EQ(s.getVerticalAlignment(), VAlign::Top);
}

TEST(PageLayoutSettingsTest, EndsOfThePrintedRange)
{
    ScopedClock const clock(memberAt(2016, 2, 29, 15));
    Storepoint storepoint("S", nullptr, false);
    storepoint.setProjectStart(memberAt(2015, 6, 1));
    storepoint.setDataDate(memberAt(2015, 7, 1));
    Activity values("A", Days);
    values.setCurrentStart(memberAt(2015, 6, 3));
    values.setCurrentFinish(memberAt(2015, 8, 6));
    // The project finish is not set directly on the storepoint. It comes from this activity's
    // current finish, 6 August 2015, so without the activity the ProjectFinish row could not hold.
    storepoint.activityManager()->createActivity(values);

    PageLayoutSettings s;
    // The custom dates lie in a year that no other date here uses, so a fallback to them is easy
    // to recognise in the results.
    s.setCustomStartDate(memberAt(2014, 1, 1));
    s.setCustomFinishDate(memberAt(2014, 2, 2));
    using P = PageLayoutSettings;
    struct {
        // Each value is tried at both ends of the range. ProjectStart makes no sense as a finish
        // and gives the custom finish, and ProjectFinish as a start gives the custom start. The
        // other three mean the same at both ends, with Today taken from the fixed clock at
        // midnight.
        P::DateRangeEnd end;
        pt::ptime start;
        pt::ptime finish;
    } const cases[] = {
        {P::ProjectStart, memberAt(2015, 6, 1), memberAt(2014, 2, 2)}, {P::ProjectFinish, memberAt(2014, 1, 1), memberAt(2015, 8, 6)},
        {P::DataDate, memberAt(2015, 7, 1), memberAt(2015, 7, 1)},     {P::Today, memberAt(2016, 2, 29), memberAt(2016, 2, 29)},
        {P::Custom, memberAt(2014, 1, 1), memberAt(2014, 2, 2)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(P::DateRangeEndToString(c.end).utf8_string());
        s.setRangeStart(c.end);
        s.setRangeFinish(c.end);
        EXPECT_EQ(s.getStartDate(&storepoint), c.start);
        EXPECT_EQ(s.getFinishDate(&storepoint), c.finish);
    }

    // Without a storepoint there is no project or data date to print from.
    s.setRangeStart(P::ProjectStart);
    s.setRangeFinish(P::ProjectFinish);
    // Callers have to test for this result: a missing storepoint gives an unset date, not the
    // custom one.
    EXPECT_TRUE(s.getStartDate(nullptr).is_not_a_date_time());
    EXPECT_TRUE(s.getFinishDate(nullptr).is_not_a_date_time());
}

TEST(PageLayoutSettingsTest, RangeEndTexts)
{
    using P = PageLayoutSettings;
    // The texts have to survive a round trip, because a value whose text is not recognised comes
    // back silently as Custom.
    for (P::DateRangeEnd end : {P::ProjectStart, P::ProjectFinish, P::DataDate, P::Today, P::Custom})
        EXPECT_EQ(P::StringToDateRangeEnd(P::DateRangeEndToString(end)), end);
    EXPECT_EQ(P::DateRangeEndToString(P::DataDate), "Data Date");
    EXPECT_EQ(P::DateRangeEndToString(static_cast<P::DateRangeEnd>(9)), "");
    // The match depends on letter case. Unknown and empty texts give Custom, so the empty text
    // produced for an out-of-range value also reads back as Custom.
    EXPECT_EQ(P::StringToDateRangeEnd("data date"), P::Custom);
    EXPECT_EQ(P::StringToDateRangeEnd(""), P::Custom);
}

} // namespace
