/*
 * Checks that a LayoutData survives being written to XML and read back, and fixes what the readers
 * do with older names, damaged texts and absent parts. Round trips go through write(), which
 * serializes a layout into the fixture's document, and read(), which loads a second layout from
 * the result; parse() feeds hand-written text to single loaders instead. Both write() and parse()
 * clear that one shared document, so an element pointer taken earlier is dead after the next call
 * to either. A project with two storepoints and a fake view state supply the surroundings a layout
 * needs.
 */
#include "layout/layout.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/signals2/signal.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/font.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "projectfile/quorvalversion.h"
#include "layout/base64.h"
#include "layout/looseimage.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "style/attributetexts.h"
#include "style/bardrawinginfo.h"
#include "tests/support/logcapture.h"

using tinyxml2::XMLElement;

namespace {

// Two storepoints; the test says which is the newest.
class TwoStorepointProject : public ProjectAccess {
public:
    // The vector and newest are built from first and second, which works only because members are
    // initialised in declaration order. Keep first and second declared ahead of the other two.
    TwoStorepointProject()
        : first(std::make_shared<Storepoint>("First", nullptr, true)),
          second(std::make_shared<Storepoint>("Second", nullptr, false)), all{first, second}, newest(first)
    {
    }
    schedule::BaseUnit baseUnit() const override { return schedule::Days; }
    wxString projectTitle() const override { return "Bridge"; }
    // Both this and getNewestStorepoint() follow newest, so a test that reassigns newest changes
    // the answer of both at once.
    Storepoint* activeLayoutStorepoint() const override { return newest.get(); }
    std::shared_ptr<Storepoint> getNewestStorepoint() const override { return newest; }
    bool hasStorepoint(std::shared_ptr<Storepoint> const& s) const override
    {
        // Compares shared pointers, so a storepoint counts as present only if it is the very same
        // object, not one with an equal name or uuid.
        return std::find(all.begin(), all.end(), s) != all.end();
    }
    std::vector<std::shared_ptr<Storepoint>> const& storepoints() const override { return all; }
    std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const& uuid) const override
    {
        for (auto const& s : all) {
            if (s->uuid() == uuid)
                return s;
        }
        return nullptr;
    }
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const& slot) override
    {
        return added.connect(slot);
    }
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const& slot) override
    {
        return removed.connect(slot);
    }

    std::shared_ptr<Storepoint> first;
    std::shared_ptr<Storepoint> second;
    std::vector<std::shared_ptr<Storepoint>> all;
    std::shared_ptr<Storepoint> newest;
    // The signals exist so that a layout can subscribe and get a real connection back. Nothing in
    // these tests emits them, since the set of storepoints stays fixed.
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> added;
    boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)> removed;
};

// Gives every combination of view and axis its own number, so a reader or writer that swaps
// network with bar chart, or horizontal with vertical, fails a comparison instead of passing by
// luck.
class FakeViewState : public LayoutViewState {
public:
    bool showsLayout(LayoutData const&) const override { return true; }
    int scrollUnitsHoriz(ViewLayout kind) const override { return kind == NETWORK_VIEW ? 11 : 21; }
    int scrollUnitsVert(ViewLayout kind) const override { return kind == NETWORK_VIEW ? 12 : 22; }
    double deviceUnitsPerBaseUnit(ViewLayout kind) const override
    {
        // 0.1 has no exact binary form, and the round-trip test compares it with plain equality.
        // The writer must therefore emit enough digits for the same double to come back.
        return kind == NETWORK_VIEW ? 0.1 : 30.5;
    }
};

// Default version for read(). Passing an older version instead switches on the rules for older
// files, such as the page layout being ignored for 0.26.
QuorvalVersion const kCurrent = QuorvalVersion::current();

// The tests compare the returned pointers rather than the font attributes, so equal arguments must
// give the same pointer, and a loader has to obtain its fonts from the same list for the
// comparisons to hold.
wxFont const* font(int points, wxFontWeight weight = wxFONTWEIGHT_NORMAL)
{
    return findListFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false, "DejaVu Sans");
}

// Lists direct children only, in document order, which lets one vector comparison check presence,
// order and absence of extras together.
std::vector<std::string> childNames(XMLElement const* element)
{
    std::vector<std::string> names;
    for (XMLElement const* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        names.push_back(child->Name());
    return names;
}

std::string printElement(tinyxml2::XMLDocument const& document)
{
    // With no file given the printer collects the text in memory, and the second argument asks for
    // compact output. The text is copied into the returned string because the printer's buffer
    // ends with this function.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

// Holds one project, one layout of it and one document. Each test gets a new fixture, so changes
// to the storepoints or the layout do not leak from one test to the next.
class LayoutElementTest : public ::testing::Test {
protected:
    LayoutElementTest() : m_layout(std::make_shared<LayoutData>("L", &m_project))
    {
        // Makes the first storepoint active, because the project starts with newest set to it.
        // Tests that change newest afterwards have to set the active storepoint themselves if they
        // need them to agree.
        m_layout->setNewestAsActive();
    }

    // The layout written into a fresh document's `layout` element.
    XMLElement* write(LayoutData& layout, LayoutViewState const* view = nullptr)
    {
        // Frees every node of the previous content. Text needed across two writes has to be copied
        // out with printElement() first, as the populated round trip does.
        m_document.Clear();
        XMLElement* element = m_document.NewElement("layout");
        m_document.InsertEndChild(element);
        // EXPECT and not ASSERT: the ASSERT macros return without a value on failure, so they
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(layout.serialize(element, view));
        return element;
    }

    // A new layout of the same project that has read the element.
    std::shared_ptr<LayoutData> read(XMLElement const* element, QuorvalVersion const& version = kCurrent)
    {
        // The reading layout is a separate object named R, so a value found in it can come only
        // from the element or from its own defaults, not from the layout that was written.
        auto layout = std::make_shared<LayoutData>("R", &m_project);
        layout->setNewestAsActive();
        EXPECT_TRUE(layout->deserialize(element, version));
        return layout;
    }

    // A layout element parsed from text, wrapped around the current sections of a new layout so that the
    // sections the text leaves out read as usual.
    XMLElement* parse(std::string const& text)
    {
        m_document.Clear();
        // A parse error is reported together with the text but does not stop the test.
        EXPECT_EQ(tinyxml2::XML_SUCCESS, m_document.Parse(text.c_str())) << text;
        return m_document.RootElement();
    }

    // Declared before m_layout because the layout is constructed with a pointer to it. Members are
    // destroyed in reverse order, so the project also outlives the fixture's layout.
    TwoStorepointProject m_project;
    std::shared_ptr<LayoutData> m_layout;
    tinyxml2::XMLDocument m_document;
};

} // namespace

TEST_F(LayoutElementTest, ChildrenInOrderAndModifiedCleared)
{
    // Set by hand so that the check after the write shows serialize() clearing the flag rather
    // than finding it already clear.
    m_layout->setModified(true);
    FakeViewState const view;
    XMLElement* element = write(*m_layout, &view);
    EXPECT_FALSE(m_layout->isModified());
    // The complete list of sections, in the order they are written. A new or moved section has to
    // be entered here at its place.
    std::vector<std::string> const expected = {"sort",
                                               "sightlines",
                                               "columns",
                                               "applied_filters",
                                               "date_format",
                                               "page_layout",
                                               "comparisons",
                                               "timescale",
                                               "currency",
                                               "loose_images",
                                               "bars",
                                               "code_options",
                                               "network_lines",
                                               "network_start_node_dates",
                                               "network_finish_node_dates",
                                               "rolledup_states",
                                               "view_settings"};
    EXPECT_EQ(expected, childNames(element));
    EXPECT_STREQ("true", element->Attribute("track_newest"));
    EXPECT_STREQ("40", element->Attribute("network_line_height"));

    // Starts after the first write, so the captured warning belongs to the write without a view.
    LogCapture log;
    // Clears the document, so the element from the first write must not be used below. Without a
    // view the write still succeeds; write() itself expects that, and only the view_settings
    // section is left out.
    XMLElement* withoutView = write(*m_layout);
    EXPECT_EQ(nullptr, withoutView->FirstChildElement("view_settings"));
    EXPECT_TRUE(log.contains(google::GLOG_WARNING,
                             "Could not retrieve current view to serialize view settings.  Skipping and "
                             "continuing with serialization without error."));
}

// Sets most fields to values unlike the defaults, reads them into a second layout, and finally
// writes that one again. Comparing the two texts also covers fields that have no check of their
// own, as long as the writer puts them out.
TEST_F(LayoutElementTest, PopulatedLayoutReadsBackAndWritesTheSameText)
{
    LayoutData& l = *m_layout;
    // The fixture's layout tracks the newest storepoint, as the first test shows by its "true"
    // attribute, so only false proves that the attribute was read.
    l.setTrackNewest(false);
    l.sortColumns.clear();
    auto const columns = l.columns()->availableColumns(true);
    // Stops the test here, because columns 0 and 2 are indexed just below.
    ASSERT_GE(columns.size(), 3u);
    // Column 2 comes before column 0, with opposite directions, so a reader that restored the keys
    // in the order of the available columns or lost a direction would be noticed.
    l.sortColumns.push_back(SortColumn{columns[2]->deserializeCopy(), false});
    l.sortColumns.push_back(SortColumn{columns[0]->deserializeCopy(), true});
    DateFormat format;
    format.setDateOrder(DateOrder::YDM);
    format.setMilitary(true);
    // The two bytes C2 B7 are one character in UTF-8. The separator goes through the file as text,
    // so this catches a conversion that treats bytes as characters.
    format.setDateSeperator(wxString::FromUTF8("\xc2\xb7"));
    // The leading space is part of the separator and must not be trimmed on the way through the
    // attribute.
    format.setTimeSeparator(" :");
    format.setFourDigitYear(true);
    format.setMonthFormat(MonthFormat::Abbreviated);
    l.setDateFormat(format);
    // The Hours preset has Weeks in its top band, which is why the check further down expects
    // Weeks although the test never sets that unit.
    Timescale timescale = LayoutData::defaultTimescale(schedule::Hours);
    timescale.middle.shown = false;
    timescale.bottom.font = font(11, wxFONTWEIGHT_BOLD);
    timescale.top.backgroundColour = wxColour(1, 2, 3);
    l.setTimescale(timescale);
    l.currencySymbol = wxString::FromUTF8("\xe2\x82\xac");
    l.currencySymbolPosition = 3;
    // Zero is a legal number of digits and must not be mistaken for an absent value; leaving the
    // attribute out altogether makes the read fail.
    l.currencyDigits = 0;
    l.currencyThousandsSeparator = ".";
    l.currencyDecimalSeparator = ",";
    l.networkNodesVisible = false;
    l.networkDescriptionFont = font(9);
    l.networkNodeFont = font(10);
    l.networkCompletedColour = wxColour(5, 6, 7);
    l.networkNonCriticalColour = wxColour(8, 9, 10);
    l.networkLineHeight = 55;
    // B is inserted before A on purpose, to test the order of the written elements.
    l.networkStartNodeDates["B"] = NodeDateOptions{true, NodeDateOptions::Left, font(9), wxColour(1, 1, 1)};
    l.networkStartNodeDates["A"] =
        NodeDateOptions{true, NodeDateOptions::Bottom, font(10), wxColour(2, 2, 2)};
    l.networkFinishNodeDates["A"] = NodeDateOptions{true, NodeDateOptions::Right, font(9), wxColour(3, 3, 3)};
    FakeViewState const view;

    XMLElement* element = write(l, &view);
    // Taken as a string now, because the second write clears the document this text comes from.
    std::string const first = printElement(m_document);
    auto const r = read(element);
    EXPECT_FALSE(r->isModified());
    EXPECT_FALSE(r->getTrackNewest());
    ASSERT_EQ(2u, r->sortColumns.size());
    EXPECT_STREQ(columns[2]->defaultLabel(), r->sortColumns[0].column->defaultLabel());
    EXPECT_FALSE(r->sortColumns[0].ascending);
    EXPECT_TRUE(r->sortColumns[1].ascending);
    DateFormat const& back = r->dateFormat();
    EXPECT_EQ(DateOrder::YDM, back.getDateOrder());
    EXPECT_TRUE(back.getMilitary());
    EXPECT_EQ(format.getDateSeparator(), back.getDateSeparator());
    EXPECT_EQ(" :", back.getTimeSeparator());
    EXPECT_TRUE(back.getFourDigitYear());
    EXPECT_EQ(MonthFormat::Abbreviated, back.getMonthFormat());
    Timescale const& ts = *r->timescale();
    EXPECT_EQ(schedule::Weeks, ts.top.unit);
    EXPECT_FALSE(ts.middle.shown);
    EXPECT_EQ(font(11, wxFONTWEIGHT_BOLD), ts.bottom.font);
    EXPECT_EQ(wxColour(1, 2, 3), ts.top.backgroundColour);
    EXPECT_EQ(l.currencySymbol, r->currencySymbol);
    EXPECT_EQ(3, r->currencySymbolPosition);
    EXPECT_EQ(0, r->currencyDigits);
    EXPECT_EQ(",", r->currencyDecimalSeparator);
    EXPECT_FALSE(r->networkNodesVisible);
    EXPECT_EQ(font(9), r->networkDescriptionFont);
    EXPECT_EQ(font(10), r->networkNodeFont);
    EXPECT_EQ(wxColour(8, 9, 10), r->networkNonCriticalColour);
    EXPECT_EQ(55u, r->networkLineHeight);
    // Compares whole maps, so an additional, lost or renamed entry fails as well as a changed
    // option.
    EXPECT_TRUE(l.networkStartNodeDates == r->networkStartNodeDates);
    EXPECT_TRUE(l.networkFinishNodeDates == r->networkFinishNodeDates);
    // Both views are dereferenced below, so the test has to stop if either was not read.
    ASSERT_TRUE(r->rememberedNetworkView && r->rememberedBarChartView);
    EXPECT_EQ(11, r->rememberedNetworkView->horizontalScroll);
    EXPECT_EQ(22, r->rememberedBarChartView->verticalScroll);
    EXPECT_EQ(0.1, r->rememberedNetworkView->deviceUnitsPerBaseUnit);
    EXPECT_EQ(1.0, r->rememberedBarChartView->zoom);

    // Node dates come sorted by ID whatever the map's order, and the whole element reads back to itself.
    XMLElement const* dates = element->FirstChildElement("network_start_node_dates");
    EXPECT_STREQ("A", dates->FirstChildElement("node_date")->Attribute("id"));
    // From here on element and dates point into freed nodes. Only the string first is still usable
    // for the comparison.
    XMLElement* again = write(*r, &view);
    (void)again;
    EXPECT_EQ(first, printElement(m_document));
}

TEST_F(LayoutElementTest, TrackNewestFromAttributeOrFromTheActiveStorepoint)
{
    struct Case {
        char const* attribute; // null: none
        bool activeIsNewest;
        bool tracks;
    };
    // With no attribute the reader decides by comparing the active storepoint with the newest one:
    // first against first tracks, first against second does not. A given attribute overrides that:
    // TRUE tracks although first is no longer the newest, and yes counts as false although it is.
    Case const cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"TRUE", false, true}, {"yes", true, false}};
    for (Case const& c : cases) {
        // Undoes the previous case, so that every element is written while first is both active
        // and newest.
        m_project.newest = m_project.first;
        m_layout->setActiveStorepoint(m_project.first, false);
        XMLElement* element = write(*m_layout);
        if (c.attribute)
            element->SetAttribute("track_newest", c.attribute);
        else
            element->DeleteAttribute("track_newest");
        // Changed between writing and reading, as if a storepoint had been added after the layout
        // was saved.
        m_project.newest = c.activeIsNewest ? m_project.first : m_project.second;
        // Built directly instead of with read(), which would make the newest storepoint active
        // before the element is read and so blur the case under test.
        auto const layout = std::make_shared<LayoutData>("R", &m_project);
        ASSERT_TRUE(layout->deserialize(element, kCurrent));
        EXPECT_EQ(c.tracks, layout->getTrackNewest()) << (c.attribute ? c.attribute : "none");
    }
}

TEST_F(LayoutElementTest, SortSectionReadRules)
{
    auto const columns = m_layout->columns()->availableColumns(true);
    std::string const a = columns[0]->defaultLabel();
    std::string const b = columns[1]->defaultLabel();
    struct Case {
        std::string sort; // empty: no sort element
        std::vector<std::pair<std::string, bool>> expected;
    };
    // Only the exact text false makes a key descending: False and a missing attribute both read as
    // ascending. A label that names no column is skipped, and the keys after it are still read. A
    // sort element without children means no sorting, whereas leaving the element out gives the
    // default of ID ascending.
    Case const cases[] = {
        {"", {{"ID", true}}},
        {"<sort/>", {}},
        {"<sort><sort_column data=\"" + a +
             "\" ascending=\"False\"/><sort_column data=\"No such\" "
             "ascending=\"false\"/><sort_column data=\"" +
             b + "\" ascending=\"false\"/></sort>",
         {{a, true}, {b, false}}},
        {"<sort><sort_column data=\"" + b + "\"/></sort>", {{b, true}}},
    };
    for (Case const& c : cases) {
        XMLElement* element = write(*m_layout);
        element->DeleteChild(element->FirstChildElement("sort"));
        if (!c.sort.empty()) {
            // A node belongs to the document that made it, so the fragment is parsed apart and
            // then cloned into m_document. The clone stays valid when the fragment is destroyed at
            // the end of this block.
            tinyxml2::XMLDocument fragment;
            ASSERT_EQ(tinyxml2::XML_SUCCESS, fragment.Parse(c.sort.c_str()));
            element->InsertFirstChild(fragment.RootElement()->DeepClone(&m_document));
        }
        // Goes through the whole deserialize and not a single loader, so the default for a missing
        // section is tested where it is applied.
        auto const layout = read(element);
        std::vector<std::pair<std::string, bool>> got;
        for (SortColumn const& key : layout->sortColumns)
            got.emplace_back(key.column->defaultLabel(), key.ascending);
        EXPECT_EQ(c.expected, got) << c.sort;
    }
}

TEST_F(LayoutElementTest, TimescaleTiersByDocumentOrderOlderNamesAndShortLists)
{
    // Starts from the Days preset, so the band that the text does not reach has a known unit to
    // keep.
    m_layout->setTimescale(LayoutData::defaultTimescale(schedule::Days));
    // Usable tiers fill top, middle and bottom in document order, and the level only decides
    // whether a tier counts. Level 3 comes first and so becomes the top band. Levels 0, 4 and x
    // are skipped, and so is the level 1 tier without a unit; the next level 1 tier, with Minutes,
    // then becomes the middle band.
    XMLElement* element =
        parse("<layout><timescale>"
              "<tier level=\"3\" unit=\"hour\" show=\"TRUE\" backgroundcolor=\"rgb(1, 2, 3)\" "
              "fontcolor=\"rgb(4, 5, 6)\" "
              "fontface=\"DejaVu Sans\" fontpoint=\"12\" fontfamily=\"swiss\" fontweight=\"bold\"/>"
              "<tier level=\"0\" unit=\"Years\"/><tier level=\"4\" unit=\"Years\"/><tier level=\"x\" "
              "unit=\"Years\"/>"
              "<tier level=\"1\" show=\"true\"/>"
              "<tier level=\"1\" unit=\"Minutes\" show=\"yes\"/>"
              "</timescale></layout>");
    // Held across the load to show that the existing object is changed in place. Code that keeps
    // the result of timescale() therefore sees the new bands without asking again.
    auto const shared = m_layout->timescale();
    ASSERT_TRUE(m_layout->loadTimescale(element));
    EXPECT_EQ(shared, m_layout->timescale());
    Timescale const& ts = *shared;
    EXPECT_EQ(schedule::Hours, ts.top.unit);
    EXPECT_TRUE(ts.top.shown);
    EXPECT_EQ(wxColour(1, 2, 3), ts.top.backgroundColour);
    EXPECT_EQ(wxColour(4, 5, 6), ts.top.fontColour);
    EXPECT_EQ(font(12, wxFONTWEIGHT_BOLD), ts.top.font);
    EXPECT_EQ(schedule::Minutes, ts.middle.unit);
    // Of the two texts used here, TRUE shows a band in spite of its capitals and yes hides it.
    EXPECT_FALSE(ts.middle.shown);
    // Only two bands were usable: the third keeps what the layout had.
    EXPECT_EQ(schedule::Days, ts.bottom.unit);
    EXPECT_TRUE(ts.bottom.shown);

    XMLElement* bad =
        parse("<layout><timescale><tier level=\"1\" unit=\"fortnights\"/></timescale></layout>");
    // An unknown unit is an error, unlike an unusable level, which merely skips the tier.
    EXPECT_THROW(m_layout->loadTimescale(bad), boost::bad_lexical_cast);
}

TEST_F(LayoutElementTest, DateFormatElementReadRules)
{
    struct Case {
        char const* attributes;
        DateOrder order;
        bool military;
        MonthFormat month;
    };
    // Case matters differently for each attribute. The order dmy is not recognised in small
    // letters and falls back to MDY, while DM is taken as written. Military accepts True. The
    // month format wants small letters: full is understood, but Full falls back to Decimal.
    Case const cases[] = {
        {"order=\"dmy\" military=\"True\" date_separator=\"\" time_separator=\":\" full_year=\"false\" "
         "month_format=\"full\"",
         DateOrder::MDY, true, MonthFormat::Full},
        {"order=\"DM\" military=\"false\" date_separator=\"\" time_separator=\":\" full_year=\"false\" "
         "month_format=\"Full\"",
         DateOrder::DM, false, MonthFormat::Decimal},
    };
    for (Case const& c : cases) {
        XMLElement* element = parse(std::string("<layout><dateformat ") + c.attributes + "/></layout>");
        DateFormat const format = deserializeDateFormat(element, kCurrent);
        EXPECT_EQ(c.order, format.getDateOrder()) << c.attributes;
        EXPECT_EQ(c.military, format.getMilitary()) << c.attributes;
        EXPECT_EQ(c.month, format.getMonthFormat()) << c.attributes;
        EXPECT_EQ("", format.getDateSeparator());
    }

    // One attribute missing: the whole format is refused and the layout keeps its own.
    DateFormat mine;
    mine.setDateOrder(DateOrder::YMD);
    m_layout->setDateFormat(mine);
    XMLElement* element = write(*m_layout);
    element->FirstChildElement("date_format")->DeleteAttribute("full_year");
    // Set to DMY so that a partly applied format would show. The expected MDY is neither this
    // value nor the YMD that was written, but what the reading layout started with.
    element->FirstChildElement("date_format")->SetAttribute("order", "DMY");
    LogCapture log;
    auto const layout = read(element);
    EXPECT_EQ(DateOrder::MDY, layout->dateFormat().getDateOrder());
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Could not deserialize DateFormat, missing attributes"));
    XMLElement* none = parse("<layout/>");
    // Called directly with no date element at all, the function throws, so a caller that allows
    // the section to be absent has to handle that itself.
    EXPECT_THROW(deserializeDateFormat(none, kCurrent), std::runtime_error);
}

TEST_F(LayoutElementTest, NetworkFormattingAndCurrencyReadRules)
{
    struct Case {
        char const* height;
        unsigned expected;
    };
    // The line height divides later: a zero or a wrapped-around negative height is brought into range.
    Case const cases[] = {{"+35", 35}, {"0", 1}, {"-1", 1000}, {"4294967295", 1000}, {"999", 999}};
    for (Case const& c : cases) {
        XMLElement* element = parse(std::string("<layout network_line_height=\"") + c.height +
                                    "\" network_nodes_visible=\"False\"/>");
        ASSERT_TRUE(m_layout->loadNetworkFormatting(element));
        EXPECT_EQ(c.expected, m_layout->networkLineHeight) << c.height;
        // The text False, with a capital, does not hide the nodes.
        EXPECT_TRUE(m_layout->networkNodesVisible);
    }
    XMLElement* none = parse("<layout/>");
    wxFont const* nodeFont = m_layout->networkNodeFont;
    // An element without any of the attributes is no error here, and the node font stays the same
    // pointer as before.
    ASSERT_TRUE(m_layout->loadNetworkFormatting(none));
    EXPECT_EQ(nodeFont, m_layout->networkNodeFont);

    // The older element name currencyoptions must be understood as well as the current name
    // currency.
    XMLElement* older =
        parse("<layout><currencyoptions symbol=\"kr\" position=\"2\" digits=\"3\" thousands=\" \" "
              "decimal=\",\"/></layout>");
    ASSERT_TRUE(m_layout->loadCurrencyOptions(older));
    EXPECT_EQ("kr", m_layout->currencySymbol);
    EXPECT_EQ(2, m_layout->currencySymbolPosition);
    EXPECT_EQ(3, m_layout->currencyDigits);
    EXPECT_EQ(" ", m_layout->currencyThousandsSeparator);
}

TEST_F(LayoutElementTest, ViewSettingsOlderNamesAndDefaultBarChartZoom)
{
    // Uses the older attribute and element names. The network zoom of 1.5 is kept, but the bar
    // chart's zoom of 3 is not taken over and stays 1.0. A negative scroll position is accepted as
    // it stands.
    XMLElement* element =
        parse("<layout><view_settings><scroll_position network_horz=\"-3\" network_vert=\"4\" "
              "barchart_horz=\"5\" barchart_vert=\"6\"/><dev_per_base network=\"2.5\" "
              "barchart=\"7\"/><zoom network=\"1.5\" barchart=\"3\"/></view_settings></layout>");
    ASSERT_TRUE(m_layout->loadViewSettings(element));
    ASSERT_TRUE(m_layout->rememberedNetworkView && m_layout->rememberedBarChartView);
    EXPECT_EQ(-3, m_layout->rememberedNetworkView->horizontalScroll);
    EXPECT_EQ(1.5, m_layout->rememberedNetworkView->zoom);
    EXPECT_EQ(7.0, m_layout->rememberedBarChartView->deviceUnitsPerBaseUnit);
    EXPECT_EQ(1.0, m_layout->rememberedBarChartView->zoom);
}

TEST_F(LayoutElementTest, NodeDatesReadOverExistingEntries)
{
    m_layout->networkStartNodeDates["KEEP"] = NodeDateOptions{true, NodeDateOptions::Right, font(9), *wxRED};
    // Cleared here because loading this one section marks the layout modified, whereas a complete
    // deserialize leaves it unmodified, as the round-trip test checks.
    m_layout->setModified(false);
    XMLElement* element = parse("<layout><network_start_node_dates><node_date id=\"A\" alignment=\"left\" "
                                "foreground_color=\"rgb(1, 2, 3)\"/></network_start_node_dates></layout>");
    ASSERT_TRUE(m_layout->loadNetworkStartNodeDates(element));
    EXPECT_TRUE(m_layout->isModified());
    // The loader adds to the map instead of replacing it, so KEEP is still there beside A. Anyone
    // who wants only the entries of the file must clear the map first.
    ASSERT_EQ(2u, m_layout->networkStartNodeDates.size());
    NodeDateOptions const& a = m_layout->networkStartNodeDates.at("A");
    EXPECT_TRUE(a.shown);
    // The small-letter text left is not recognised as a side, and an unrecognised side becomes
    // Top. The entry itself is kept and counts as shown, and it gets a font although the text
    // names none.
    EXPECT_EQ(NodeDateOptions::Top, a.alignment);
    EXPECT_NE(nullptr, a.font);
    EXPECT_EQ(wxColour(1, 2, 3), a.foregroundColour);

    // Hidden entries are not written; an alignment outside the four sides is written as the top.
    m_layout->networkStartNodeDates["A"].alignment = static_cast<NodeDateOptions::Alignment>(7);
    m_layout->networkStartNodeDates["H"] = NodeDateOptions{};
    // A document of its own lets the section be written alone, without the rest of the layout.
    tinyxml2::XMLDocument document;
    XMLElement* out = document.NewElement("layout");
    document.InsertEndChild(out);
    // Of the three entries A, H and KEEP only A and KEEP come out: a default-constructed
    // NodeDateOptions is hidden. The checks below follow that order and require that nothing comes
    // after KEEP.
    m_layout->constructNetworkStartNodeDates(out);
    XMLElement const* first = out->FirstChildElement()->FirstChildElement("node_date");
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("Top", first->Attribute("alignment"));
    EXPECT_STREQ("KEEP", first->NextSiblingElement()->Attribute("id"));
    EXPECT_EQ(nullptr, first->NextSiblingElement()->NextSiblingElement());
}

// Damaged texts end the read with an exception the project file's reader turns into a failed open.
TEST_F(LayoutElementTest, MalformedSectionsFailTheReadCleanly)
{
    // The damage is a plain function pointer, which is possible because the lambdas capture
    // nothing.
    struct Case {
        char const* name;
        void (*damage)(XMLElement*);
    };
    Case const cases[] = {
        {"line height", [](XMLElement* e) { e->SetAttribute("network_line_height", "40px"); }},
        {"currency position",
         [](XMLElement* e) { e->FirstChildElement("currency")->SetAttribute("position", "b"); }},
        {"currency digits missing",
         [](XMLElement* e) { e->FirstChildElement("currency")->DeleteAttribute("digits"); }},
        {"timescale unit",
         [](XMLElement* e) {
             e->FirstChildElement("timescale")->FirstChildElement("tier")->SetAttribute("unit", "ages");
         }},
        {"view scale",
         [](XMLElement* e) {
             e->FirstChildElement("view_settings")
                 ->FirstChildElement("device_per_base")
                 ->SetAttribute("network", "6x");
         }},
        {"view scroll missing",
         [](XMLElement* e) {
             e->FirstChildElement("view_settings")
                 ->FirstChildElement("scroll_position")
                 ->DeleteAttribute("barchart_vertical");
         }},
        {"view zoom element missing",
         [](XMLElement* e) {
             XMLElement* settings = e->FirstChildElement("view_settings");
             settings->DeleteChild(settings->FirstChildElement("zoom"));
         }},
    };
    FakeViewState const view;
    for (Case const& c : cases) {
        // Each case damages a newly written, complete element, so the one change is the only
        // reason for the read to fail.
        XMLElement* element = write(*m_layout, &view);
        c.damage(element);
        auto const layout = std::make_shared<LayoutData>("R", &m_project);
        EXPECT_THROW(layout->deserialize(element, kCurrent), std::exception) << c.name;
        // The network view must stay unset even when the damage lies in the bar chart's scroll or
        // in the zoom. All the view's values therefore have to be parsed before the network view
        // is stored.
        EXPECT_FALSE(layout->rememberedNetworkView) << c.name;
    }
}

TEST_F(LayoutElementTest, BarsEmptyAbsentAndReadRules)
{
    m_layout->clearBars();
    XMLElement* element = write(*m_layout);
    // The bars element is written even when there are no bars, because an empty element and an
    // absent one mean different things: the first reads as no bars, the second gives the 7 default
    // bars.
    EXPECT_EQ(nullptr, element->FirstChildElement("bars")->FirstChildElement());
    EXPECT_TRUE(read(element)->bars().empty());
    element->DeleteChild(element->FirstChildElement("bars"));
    EXPECT_EQ(7u, read(element)->bars().size());

    // Group A names its top left text twice with different capitals. Both address the same slot
    // and the later one wins, hence Description, the colour 4, 5, 6 and a font of 13 points.
    XMLElement* bars =
        parse("<layout><bars><bar_group name=\"A\" comparison=\"TRUE\">"
              "<text name=\"Top left\" type=\"Id\" color=\"rgb(1, 2, 3)\"/>"
              "<text name=\"top left\" type=\"Description\" color=\"rgb(4, 5, 6)\" font=\"points: 13;\"/>"
              "<endpoint name=\"left\" type=\"Vector\" shape=\"Rounded Rectangle\"/>"
              "<bar name=\"middle\" type=\"Rectangle\"/><bar name=\"center\" type=\"Rectangle\"/>"
              "</bar_group><bar name=\"B\" temporary=\"yes\"><barinfo name=\"center\" type=\"RECTANGLE\" "
              "non_works=\"Neck\" height=\"7px\"/></bar></bars></layout>");
    // Replaces the bars the layout had instead of adding to them. The next test relies on this
    // when it loads into the same layout once per case.
    ASSERT_TRUE(m_layout->loadBars(bars, kCurrent));
    ASSERT_EQ(2u, m_layout->bars().size());
    BarDrawingInfo const& a = *m_layout->bars()[0];
    EXPECT_TRUE(a.isComparison());
    EXPECT_EQ(BarDrawingInfo::TextInfo::TextType::Description, a.getTopLeftTextInfo().getType());
    EXPECT_EQ(wxColour(4, 5, 6), a.getTopLeftTextInfo().getColor());
    EXPECT_EQ(13, a.getTopLeftTextInfo().getFont()->GetPointSize());
    // An endpoint without a size reads as 0 by 0, and the shape name Rounded Rectangle gives a
    // plain Rectangle.
    EXPECT_EQ(wxSize(0, 0), a.getLeftEndpointInfo().getSize());
    EXPECT_EQ(BarDrawingInfo::EndpointInfo::VectorShape::Rectangle, a.getLeftEndpointInfo().getVectorShape());
    // Group A does contain an entry named center, but it follows one named middle, and the
    // expected result is that the center bar keeps the type None.
    EXPECT_EQ(BarDrawingInfo::BarInfo::BarType::None, a.getCenterBarInfo().getType());
    BarDrawingInfo const& b = *m_layout->bars()[1];
    EXPECT_FALSE(b.isComparison());
    // Type names are matched without regard to case, as RECTANGLE shows.
    EXPECT_EQ(BarDrawingInfo::BarInfo::BarType::Rectangle, b.getCenterBarInfo().getType());
    EXPECT_EQ(BarDrawingInfo::BarInfo::NonWorkBehavior::Neck, b.getCenterBarInfo().getNonWorkBehavior());
    EXPECT_EQ(7, b.getCenterBarInfo().getBarHeight());

    XMLElement* spaced = parse("<layout><bars><bar_group name=\"C\"><bar name=\"center\" type=\"Rectangle\" "
                               "non_works=\" neck\"/></bar_group></bars></layout>");
    // The leading space is not trimmed, so the name is unknown and the load fails. Capitals are
    // tolerated, as Neck above shows, but extra blanks are not.
    EXPECT_THROW(m_layout->loadBars(spaced, kCurrent), boost::bad_lexical_cast);
}

TEST_F(LayoutElementTest, OlderFilesFontsAndComparisonStyleNames)
{
    // These two values form the 2.3 that older files put into the names of comparison bars, which
    // lets the reader find the storepoint meant.
    m_project.second->metadata("legacy-version") = 2;
    m_project.second->metadata("legacy-revision") = 3;
    m_layout->addComparison(m_project.second, false);
    std::string const text =
        "<layout><bars>"
        "<bar_group name=\"Comparison 2.3 Bar Activity\" comparison=\"true\"/>"
        "<bar_group name=\"Copy of Bar Activity\" comparison=\"true\"/>"
        "<bar name=\"Plain\"><textinfo name=\"top left\" type=\"Id\" fontface=\"DejaVu Serif\" "
        "fontpoint=\"15\"/></bar>"
        "</bars></layout>";
    struct Case {
        char const* version;
        int revision;
        std::vector<std::string> names;
        int plainPoints;
    };
    // For 0.51 the name part Comparison 2.3 is replaced by the name of the storepoint with version
    // 2 and revision 3, and the comparison bar called Copy of Bar Activity is dropped. With
    // revision 10 nothing matches 2.3, so that bar is dropped too. For 0.52 all names stay as
    // written. For 0.28 the font attributes are not used, so the text gets 8 points instead of 15.
    Case const cases[] = {
        {"0.51", 3, {"Second (comparison) Bar Activity", "Plain"}, 15},
        {"0.28", 3, {"Second (comparison) Bar Activity", "Plain"}, 8},
        {"0.51", 10, {"Plain"}, 15},
        {"0.52", 3, {"Comparison 2.3 Bar Activity", "Copy of Bar Activity", "Plain"}, 15},
    };
    for (Case const& c : cases) {
        // Metadata stays on the storepoint between cases, so every case sets its revision before
        // loading.
        m_project.second->metadata("legacy-revision") = c.revision;
        // Parsed anew for each case, so that one load cannot influence the next through the
        // element.
        XMLElement* element = parse(text);
        ASSERT_TRUE(m_layout->loadBars(element, QuorvalVersion(c.version)));
        std::vector<std::string> names;
        for (auto const& bar : m_layout->bars())
            names.push_back(bar->getName().utf8_string());
        EXPECT_EQ(c.names, names) << c.version << " " << c.revision;
        EXPECT_EQ(c.plainPoints, m_layout->bars().back()->getTopLeftTextInfo().getFont()->GetPointSize())
            << c.version;
    }
}

// Calls the iterator-based encoder and decoder directly, without a layout, because pictures
// embedded in the XML depend on them.
TEST(Base64, LineBreaksPaddingAndTolerantDecoding)
{
    auto const encode = [](std::string const& bytes) {
        std::string text;
        base64::encode(bytes.begin(), bytes.end(), std::back_inserter(text));
        return text;
    };
    auto const decode = [](std::string const& text) {
        std::string bytes;
        base64::decode(text.begin(), text.end(), std::back_inserter(bytes));
        return bytes;
    };
    EXPECT_EQ("", encode(""));
    EXPECT_EQ("TWFu", encode("Man"));
    EXPECT_EQ("TWE=", encode("Ma"));
    EXPECT_EQ("TQ==", encode("M"));
    std::string const line = encode(std::string(57, 'x'));
    // 57 bytes are 19 groups of three and give 19 * 4 = 76 characters, a full line; the line break
    // adds two more. The break is written even though nothing follows it.
    EXPECT_EQ(78u, line.size());
    EXPECT_EQ("\r\n", line.substr(76));
    std::string const longer = encode(std::string(58, 'x'));
    // The 58th byte starts the second line. That line is not full, so it ends without a break.
    EXPECT_EQ(line + "eA==", longer);

    EXPECT_EQ(std::string(58, 'x'), decode(longer));
    // Blanks and line breaks are skipped wherever they occur, even inside a group of four.
    EXPECT_EQ("Man", decode(" TW\r\nFu "));
    // Two characters carry 12 bits, enough for one byte, so missing padding does no harm. In the
    // next line the fifth character brings only 6 bits, too few for a byte, and is dropped.
    EXPECT_EQ("M", decode("TQ"));
    EXPECT_EQ("Man", decode("TWFuT"));
    // Covers every byte value, including those that are negative where char is signed. The 256
    // bytes also fill four lines of 57 and leave 28 over, so line breaks are crossed on the way.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(all, decode(encode(all)));
}

TEST_F(LayoutElementTest, LooseTextsAndImagesRoundTrip)
{
    ActivityManager& manager = *m_project.first->activityManager();
    manager.setProjectStart(boost::posix_time::ptime(boost::gregorian::date(2024, 3, 1)));
    boost::posix_time::ptime const anchor(boost::gregorian::date(2024, 3, 5), boost::posix_time::hours(8));
    auto text = std::make_shared<LooseText>(wxString::FromUTF8("Pier \xc3\xa9"), anchor, 3, font(10),
                                            LooseObject::TopLeft);
    text->setColour(wxColour(9, 8, 7));
    // The keys 4 and 9 are not kept. Texts come back numbered from 0 in their order, which is why
    // the checks below look at 0 and 1.
    m_layout->looseTexts()[4] = text;
    m_layout->looseTexts()[9] =
        std::make_shared<LooseText>("Undated", boost::posix_time::ptime(), 1, font(9), LooseObject::TopLeft);
    // One coloured pixel on an otherwise black picture is enough to see that the embedded data is
    // decoded with its exact colours.
    wxImage picture(3, 2);
    picture.SetRGB(0, 0, 200, 10, 20);
    m_layout->looseImages()[0] = std::make_shared<LooseImage>(wxFileName("/tmp/logo.png"), picture, anchor, 2,
                                                              wxSize(0, 0), LooseObject::TopLeft);
    // An image without a picture is still written, with a content-length of 0, and reads back as
    // an entry that is not valid. The object keeps its place instead of disappearing.
    m_layout->looseImages()[1] = std::make_shared<LooseImage>(wxFileName("gone.png"), wxImage(), anchor, 1,
                                                              wxSize(0, 0), LooseObject::TopLeft);

    XMLElement* element = write(*m_layout);
    XMLElement const* first = element->FirstChildElement("loose_images")->FirstChildElement("loose_image");
    EXPECT_GT(first->UnsignedAttribute("content-length"), 8u);
    EXPECT_EQ(0u, first->NextSiblingElement()->UnsignedAttribute("content-length"));
    auto const r = read(element);
    ASSERT_EQ(2u, r->looseTexts().size());
    LooseText const& back = *r->looseTexts().at(0);
    EXPECT_EQ(text->getText(), back.getText());
    EXPECT_EQ(anchor, back.getAnchorDate());
    EXPECT_EQ(3, back.getLine());
    EXPECT_EQ(font(10), back.getFont());
    EXPECT_EQ(wxColour(9, 8, 7), back.getColour());
    // A text without a date must stay undated and not receive a substitute.
    EXPECT_TRUE(r->looseTexts().at(1)->getAnchorDate().is_not_a_date_time());
    ASSERT_EQ(2u, r->looseImages().size());
    LooseImage const& image = *r->looseImages().at(0);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(3, image.getSourceImage().GetWidth());
    EXPECT_EQ(200, image.getSourceImage().GetRed(0, 0));
    EXPECT_EQ(anchor, image.getAnchorDate());
    EXPECT_FALSE(r->looseImages().at(1)->isValid());
}

TEST_F(LayoutElementTest, LooseImagesFromOtherPicturesFractionsAndBounds)
{
    ActivityManager& manager = *m_project.first->activityManager();
    // Gives the project a definite start, because the entries below that carry no date still have
    // to end up with a real one.
    manager.setProjectStart(boost::posix_time::ptime(boost::gregorian::date(2024, 3, 1)));
    std::string gif = "GIF89a";
    std::string encoded;
    base64::encode(gif.begin(), gif.end(), std::back_inserter(encoded));
    // The content-length counts decoded bytes: GIF89a has 6, although its Base64 text has 8
    // characters. Only two of the four entries may survive; the third one's length does not fit
    // into 32 bits.
    XMLElement* element =
        parse("<layout><loose_images>"
              "<loose_image content-length=\"6\" date=\"Tue, 05 Mar 2024 08:00:00\" line=\"4\" "
              "x=\"9\" y=\"9\">" +
              encoded +
              "</loose_image>"
              "<loose_image x=\"0\" y=\"0\">AAAA</loose_image>"
              "<picture content-length=\"99999999999\">AAAA</picture>"
              "<picture content-length=\"0\" x=\"0.5\" y=\"nan\" width=\"2000000000\"/>"
              "</loose_images></layout>");
    ASSERT_TRUE(m_layout->loadLooseImages(element));
    ASSERT_EQ(2u, m_layout->looseImages().size());
    LooseImage const& gifImage = *m_layout->looseImages().at(0);
    // Six bytes are only the beginning of a GIF, so no picture can be made of them. The entry is
    // kept all the same, with its line and date.
    EXPECT_FALSE(gifImage.isValid());
    EXPECT_EQ(4, gifImage.getLine());
    EXPECT_EQ(boost::posix_time::ptime(boost::gregorian::date(2024, 3, 5), boost::posix_time::hours(8)),
              gifImage.getAnchorDate());
    LooseImage const& placed = *m_layout->looseImages().at(1);
    EXPECT_EQ(0, placed.getLine());
    // None of the entries after the first has a date attribute, so this date had to be worked out,
    // and odd numbers in the text must not turn it into a special value.
    EXPECT_FALSE(placed.getAnchorDate().is_special());
}

TEST_F(LayoutElementTest, PageLayoutRoundTripLogosAndVersionGate)
{
    PageLayoutSettings& page = m_layout->pageLayout;
    // Must come before the other setters, because the defaults overwrite whatever was set earlier.
    page.setToDefaults(&m_project);
    page.setRangeStart(PageLayoutSettings::Custom);
    page.setCustomStartDate(
        boost::posix_time::ptime(boost::gregorian::date(2024, 5, 6), boost::posix_time::hours(9)));
    page.setRangeFinish(PageLayoutSettings::DataDate);
    page.setFitPages(3);
    page.setUserScale(80);
    page.setBuffer(-2);
    page.setCpmCoverSheet(true);
    page.setFooterLocation(PageLayoutSettings::NoFooterLocation);
    page.setFooterPages(PageLayoutSettings::LastPage);
    // The literal is split because a hex escape takes in every hex digit that follows. Joined up,
    // the c of cke would become part of the escape after \xc3.
    page.setDescription(wxString::FromUTF8("Br\xc3\xbc"
                                           "cke"));
    page.setDescriptionFont(font(12));
    page.setHorizontalAlignment(HAlign::Right);
    page.setVerticalAlignment(VAlign::Bottom);
    wxImage logo(4, 4);
    logo.SetRGB(1, 1, 7, 8, 9);
    // There is no file at this path, so the picture checked after the read can only have come from
    // the data embedded in the element.
    page.setLogo1Path("/nowhere/logo.png");
    page.setLogo1Image(logo);
    page.setLogo2Path("default");

    XMLElement* element = write(*m_layout);
    auto const r = read(element);
    PageLayoutSettings const& back = r->pageLayout;
    EXPECT_EQ(PageLayoutSettings::Custom, back.getRangeStart());
    EXPECT_EQ(page.getCustomStartDate(), back.getCustomStartDate());
    EXPECT_EQ(PageLayoutSettings::DataDate, back.getRangeFinish());
    EXPECT_EQ(3, back.getFitPages());
    EXPECT_EQ(80, back.getUserScale());
    EXPECT_EQ(-2, back.getBuffer());
    EXPECT_TRUE(back.getCpmCoverSheet());
    EXPECT_EQ(PageLayoutSettings::NoFooterLocation, back.getFooterLocation());
    EXPECT_EQ(PageLayoutSettings::LastPage, back.getFooterPages());
    EXPECT_EQ(page.getDescription(), back.getDescription());
    EXPECT_EQ(font(12), back.getDescriptionFont());
    EXPECT_EQ(HAlign::Right, back.getHorizontalAlignment());
    EXPECT_EQ(VAlign::Bottom, back.getVerticalAlignment());
    EXPECT_EQ("/nowhere/logo.png", back.getLogo1Path());
    ASSERT_TRUE(back.getLogo1Image().IsOk());
    EXPECT_EQ(8, back.getLogo1Image().GetGreen(1, 1));
    EXPECT_EQ("default", back.getLogo2Path());

    // Files before page layouts existed keep the layout's own.
    auto const older = read(element, QuorvalVersion("0.26"));
    // The element says 3 pages, yet the 0.26 read yields 1, the value a new layout starts with.
    EXPECT_EQ(1, older->pageLayout.getFitPages());
}

TEST_F(LayoutElementTest, LayoutSavedBeforeItShowedAStorepointReopens)
{
    // Tracking the newest storepoint, with no comparison written: the reader shows the newest one and keeps
    // it compared, so the sections that need the shown storepoint read.
    auto const unshown = std::make_shared<LayoutData>("U", nullptr);
    XMLElement* element = write(*unshown);
    auto const back = read(element);
    ASSERT_EQ(1u, back->getComparisons().size());
    EXPECT_EQ(m_project.newest, back->getActiveComparison().storepoint);
}

TEST_F(LayoutElementTest, FirstSaveWritesTheProjectsPageLayoutDefaults)
{
    // A reference into the layout and not a copy, so the checks after the write see what
    // serialize() has filled in.
    PageLayoutSettings const& page = m_layout->pageLayout;
    ASSERT_FALSE(page.isValid());
    XMLElement* element = write(*m_layout);
    // The first save changes the layout itself: settings that were never initialised get the
    // project's defaults before they are written.
    EXPECT_TRUE(page.isValid());
    EXPECT_EQ(PageLayoutSettings::ProjectStart, page.getRangeStart());
    EXPECT_EQ(PageLayoutSettings::ProjectFinish, page.getRangeFinish());
    EXPECT_TRUE(page.getCpmCoverSheet());
    EXPECT_EQ(PageLayoutSettings::FooterBottom, page.getFooterLocation());
    EXPECT_EQ(PageLayoutSettings::AllPages, page.getFooterPages());
    EXPECT_EQ("Bridge", page.getDescription());
    EXPECT_TRUE(page.getLogo1Path().empty());
    EXPECT_EQ("default", page.getLogo2Path());
    ASSERT_TRUE(page.getLogo2Image().IsOk());
    EXPECT_EQ(784, page.getLogo2Image().GetWidth());
    EXPECT_FALSE(page.isLogo2Missing());

    XMLElement const* written = element->FirstChildElement("page_layout");
    ASSERT_NE(nullptr, written);
    EXPECT_STREQ("true", written->Attribute("cpm_cover_sheet"));
    EXPECT_STREQ("all pages", written->Attribute("footer_pages"));
    EXPECT_STREQ("Bridge", written->Attribute("description"));
    // The built-in logo travels as its name only.
    XMLElement const* logo = written->FirstChildElement("logo");
    ASSERT_NE(nullptr, logo);
    EXPECT_STREQ("2", logo->Attribute("id"));
    EXPECT_STREQ("default", logo->Attribute("original_path"));
    EXPECT_EQ(nullptr, logo->Attribute("content-length"));
    EXPECT_EQ(nullptr, logo->GetText());
    // Logo 1 has an empty path and is not written at all, so the single logo element carries the
    // id 2.
    EXPECT_EQ(nullptr, logo->NextSiblingElement("logo"));

    // Settings stored back from an edited copy mark the layout changed.
    PageLayoutSettings edited = page;
    edited.setFitPages(2);
    m_layout->setModified(false);
    m_layout->setPageLayoutSettings(edited);
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_EQ(2, m_layout->pageLayout.getFitPages());
    EXPECT_TRUE(m_layout->pageLayout.isValid());
    // The defaults replace every edit.
    edited.setDescription("Draft");
    // Fit pages goes from 2 back to 1 and the description from Draft back to the project's title.
    edited.setToDefaults(&m_project);
    EXPECT_EQ(1, edited.getFitPages());
    EXPECT_EQ("Bridge", edited.getDescription());

    // Read back, the name gives the built-in picture, and the settings count as initialised.
    auto const back = read(element);
    EXPECT_TRUE(back->pageLayout.isValid());
    EXPECT_TRUE(back->pageLayout.getLogo2Image().IsOk());
    EXPECT_EQ(408, back->pageLayout.getLogo2Image().GetHeight());
}

TEST_F(LayoutElementTest, LogosWithoutTheirPictureAreMissing)
{
    // An embedded picture that does not decode, and a path with nothing embedded: neither is opened from
    // the disk, and both are marked missing so that the user can pick the files again.
    XMLElement* element =
        parse("<layout><page_layout fit_pages=\"1\">"
              "<logo id=\"1\" original_path=\"/tmp/a.png\" content-length=\"4\">AAAAAA==</logo>"
              "<logo id=\"2\" original_path=\"/etc/hostname\"/></page_layout></layout>");
    PageLayoutSettings page;
    ASSERT_TRUE(page.deserialize(element));
    EXPECT_EQ("/tmp/a.png", page.getLogo1Path());
    EXPECT_TRUE(page.isLogo1Missing());
    EXPECT_EQ("/etc/hostname", page.getLogo2Path());
    EXPECT_TRUE(page.isLogo2Missing());

    // Picking the picture again ends it; no logo at all is not missing.
    wxImage picked(3, 3);
    // The path was read earlier and stays; setting a valid picture alone is enough to clear the
    // missing state.
    page.setLogo1Image(picked);
    EXPECT_FALSE(page.isLogo1Missing());
    page.setLogo2Path(wxString());
    EXPECT_FALSE(page.isLogo2Missing());
}

TEST_F(LayoutElementTest, PageLayoutOlderFormsAndBadAlignments)
{
    XMLElement* element =
        parse("<layout><pagelayout start=\"Mon, 06 May 2024 09:00:00\" finish=\"garbage\" fitpages=\"2\" "
              "coversheet=\"TRUE\" footerlocation=\"RIGHT\" footerpages=\"Last Page\" "
              "logo1path=\"/etc/hostname\"/></layout>");
    PageLayoutSettings page;
    page.deserialize(element);
    // A date text in place of a named start selects Custom. Text that is no date does so too, but
    // then the custom date is not_a_date_time, so Custom alone does not guarantee a usable date.
    EXPECT_EQ(PageLayoutSettings::Custom, page.getRangeStart());
    EXPECT_EQ(boost::posix_time::ptime(boost::gregorian::date(2024, 5, 6), boost::posix_time::hours(9)),
              page.getCustomStartDate());
    EXPECT_EQ(PageLayoutSettings::Custom, page.getRangeFinish());
    EXPECT_TRUE(page.getCustomFinishDate().is_not_a_date_time());
    EXPECT_EQ(2, page.getFitPages());
    // The cover sheet wants the exact small-letter text; TRUE counts as false here, unlike
    // track_newest, which accepts it.
    EXPECT_FALSE(page.getCpmCoverSheet());
    EXPECT_EQ(1, page.getFooterLocation());
    EXPECT_EQ(2, page.getFooterPages());
    // The path is kept; the file behind it is not read.
    EXPECT_EQ("/etc/hostname", page.getLogo1Path());
    EXPECT_FALSE(page.getLogo1Image().IsOk());
    EXPECT_TRUE(page.getLogo2Path().empty());

    XMLElement* bad =
        parse("<layout><page_layout fit_pages=\"1\" description_horizontal_align=\"middle\"/></layout>");
    EXPECT_THROW(page.deserialize(bad), boost::bad_lexical_cast);
    XMLElement* noPages = parse("<layout><page_layout/></layout>");
    // The number of fit pages is required. Without the attribute the conversion fails and the
    // exception reaches the caller, as it does for an unknown alignment name.
    EXPECT_THROW(page.deserialize(noPages), boost::bad_lexical_cast);

    page.setHorizontalAlignment(static_cast<HAlign>(9));
    tinyxml2::XMLDocument document;
    XMLElement* out = document.NewElement("layout");
    document.InsertEndChild(out);
    // An alignment that has no name cannot be written and throws, whereas a node date with an
    // unknown side is written as Top. Code that sets alignments has to keep to the enum's values.
    EXPECT_THROW(page.serialize(out), boost::bad_lexical_cast);
}

TEST_F(LayoutElementTest, OlderAppliedFiltersNameAndTheCurrentOneWins)
{
    AppliedFilters filters(&m_project);
    filters.addFilter(FilterOption(ActivityFilter("Current", true), true, FilterOption::Include));
    m_layout->setAppliedFilters(filters);
    XMLElement* element = write(*m_layout);
    XMLElement* current = element->FirstChildElement("applied_filters");
    // The clone is made for m_document, so it can be inserted into the same tree. It keeps the
    // full structure of a written filter, and only the two names are changed.
    XMLElement* older = current->DeepClone(&m_document)->ToElement();
    older->SetName("appliedfilters");
    older->FirstChildElement()->FirstChildElement()->SetAttribute("name", "Older");
    // Placed after the current element, so a reader that simply let the last match win would
    // return Older and fail.
    element->InsertEndChild(older);

    // Reduces a layout's filters to their names, in order, so that each case is one comparison.
    auto const names = [](LayoutData const& layout) {
        std::vector<FilterOption> options;
        layout.getAppliedFilters().getFilters(options);
        std::vector<std::string> result;
        for (FilterOption const& option : options)
            result.push_back(option.filter.getName().utf8_string());
        return result;
    };
    EXPECT_EQ(std::vector<std::string>{"Current"}, names(*read(element)));
    // With the current element gone, the same reader has to fall back to the older name. The
    // pointer current is freed by this call.
    element->DeleteChild(current);
    EXPECT_EQ(std::vector<std::string>{"Older"}, names(*read(element)));
}
