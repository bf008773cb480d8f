/*
 * These tests fix how the resource utilization graph's settings are stored as XML attributes:
 * their names, order and text forms, and what a read does when some are absent or malformed.
 * Settings are written onto an element with serialize, sometimes edited there by hand, then read
 * into another Layout with deserialize and compared field by field. A read can end in three ways:
 * true, false with a logged error when a required attribute is absent, or an exception for an
 * unknown time unit. The helpers supply a non-default Layout and the comparisons that the tests
 * share.
 */
#include "layout/resourcegraphlayout.h"

#include <string>
#include <utility>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "tests/support/logcapture.h"

namespace {

using Layout = ResourceUtilizationGraph::Layout;

// tinyxml2 keeps attributes in the order they were first set, so the returned list exposes order
// and repeated names as well as values.
std::vector<std::pair<std::string, std::string>> attributesOf(tinyxml2::XMLElement const* element)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    for (auto const* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        attributes.emplace_back(a->Name(), a->Value());
    return attributes;
}

// Colours compared with their alpha, so that a reader that forgot to make them opaque shows.
std::string rgba(wxColour const& colour)
{
    // An opaque wxColour(1, 2, 3) gives "rgb(1, 2, 3)/255".
    return colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_string() + "/" + std::to_string(colour.Alpha());
}

// Uses EXPECT rather than ASSERT, so one run reports all the differing fields. A field added to
// Layout needs a line here and in changedSettings(), or these tests will not notice it being lost.
void expectSameSettings(Layout const& actual, Layout const& expected)
{
    EXPECT_EQ(actual.m_showAllocationBars, expected.m_showAllocationBars);
    EXPECT_EQ(rgba(actual.m_allocationBarsColour), rgba(expected.m_allocationBarsColour));
    EXPECT_EQ(actual.m_showAllocationBarsOver, expected.m_showAllocationBarsOver);
    EXPECT_EQ(rgba(actual.m_allocationBarsOverColour), rgba(expected.m_allocationBarsOverColour));
    EXPECT_EQ(actual.m_showMaximumAllocation, expected.m_showMaximumAllocation);
    EXPECT_EQ(rgba(actual.m_maximumAllocationColour), rgba(expected.m_maximumAllocationColour));
    EXPECT_EQ(actual.m_showAccumulationCurve, expected.m_showAccumulationCurve);
    EXPECT_EQ(rgba(actual.m_accumulationCurveColour), rgba(expected.m_accumulationCurveColour));
    EXPECT_EQ(actual.m_allocationBaseAuto, expected.m_allocationBaseAuto);
    EXPECT_EQ(actual.m_allocationBase, expected.m_allocationBase);
    EXPECT_EQ(actual.m_accumulationBaseAuto, expected.m_accumulationBaseAuto);
    EXPECT_EQ(actual.m_accumulationBase, expected.m_accumulationBase);
}

// Every field away from its default.
Layout changedSettings()
{
    Layout layout;
    layout.m_showAllocationBars = false;
    // The three-argument constructor gives alpha 255, which lets this Layout also serve as the
    // expected result of a read that makes colours opaque.
    layout.m_allocationBarsColour = wxColour(1, 2, 3);
    layout.m_showAllocationBarsOver = false;
    layout.m_allocationBarsOverColour = wxColour(255, 0, 128);
    layout.m_showMaximumAllocation = false;
    layout.m_maximumAllocationColour = wxColour(0, 0, 0);
    layout.m_showAccumulationCurve = false;
    layout.m_accumulationCurveColour = wxColour(10, 20, 30);
    layout.m_allocationBaseAuto = false;
    layout.m_allocationBase = schedule::Weeks;
    layout.m_accumulationBaseAuto = false;
    layout.m_accumulationBase = schedule::Years;
    return layout;
}

class ResourceGraphLayoutTest : public ::testing::Test {
protected:
    tinyxml2::XMLDocument m_document;
    // Must be declared after m_document, since members are initialised in declaration order and
    // the document creates the element. The document also owns it, so there is nothing to delete
    // here even though the element is never inserted into the tree.
    tinyxml2::XMLElement* m_element = m_document.NewElement("resource_graph_layout");
};

TEST_F(ResourceGraphLayoutTest, DefaultsWriteTheAttributeTableInOrder)
{
    EXPECT_TRUE(Layout().serialize(m_element));
    // The colour for bars over the allocation is stored as "allocation_bars_over", without the
    // "_color" ending the other three colours have. Names are part of the stored form, so making
    // this one consistent would break the match.
    std::vector<std::pair<std::string, std::string>> const expected = {
        {"show_allocation_bars", "true"},      {"allocation_bars_color", "rgb(123, 162, 181)"},
        {"show_allocation_bars_over", "true"}, {"allocation_bars_over", "rgb(222, 113, 123)"},
        {"show_maximum_allocation", "true"},   {"maximum_allocation_color", "rgb(200, 200, 200)"},
        {"allocation_base_auto", "true"},      {"allocation_base", "Days"},
        {"show_accumulation_curve", "true"},   {"accumulation_curve_color", "rgb(165, 186, 123)"},
        {"accumulation_base_auto", "true"},    {"accumulation_base", "Days"},
    };
    EXPECT_EQ(attributesOf(m_element), expected);
}

TEST_F(ResourceGraphLayoutTest, ChangedSettingsOverwriteInPlaceAndReadBackOpaque)
{
    m_element->SetAttribute("name", "kept");
    // This first write puts all twelve attributes in place, so that the second has existing ones
    // to overwrite.
    Layout().serialize(m_element);
    Layout written = changedSettings();
    // Only the written copy is translucent. The comparison below is against alpha 255, so the read
    // has to drop the 40.
    written.m_accumulationCurveColour = wxColour(10, 20, 30, 40);
    EXPECT_TRUE(written.serialize(m_element));

    auto const attributes = attributesOf(m_element);
    // One "name" plus twelve settings; appending instead of overwriting would give 25. ASSERT
    // stops the test here, before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(attributes.size(), 13u);
    EXPECT_EQ(attributes[0], std::make_pair(std::string("name"), std::string("kept")));
    EXPECT_EQ(attributes[1], std::make_pair(std::string("show_allocation_bars"), std::string("false")));
    // allocation_base is eighth in the written order, at index 7, and "name" in front moves it to
    // 8.
    EXPECT_EQ(attributes[8], std::make_pair(std::string("allocation_base"), std::string("Weeks")));

    Layout read;
    EXPECT_TRUE(read.deserialize(m_element));
    expectSameSettings(read, changedSettings());
}

TEST_F(ResourceGraphLayoutTest, FlagsAreTrueOnlyForTrueInAnyCase)
{
    struct {
        char const* text;
        bool expected;
    } const cases[] = {{"true", true}, {"TRUE", true},   {"True", true}, {"yes", false},
                       {"1", false},   {"false", false}, {"", false},    {" true", false}};
    // Starts from a complete element, because accumulation_base_auto is read only when all four
    // base attributes are present.
    Layout().serialize(m_element);
    for (auto const& c : cases) {
        m_element->SetAttribute("show_maximum_allocation", c.text);
        m_element->SetAttribute("accumulation_base_auto", c.text);
        Layout read = changedSettings();
        // Both flags start at the opposite of the expected value, so a read that leaves them
        // untouched fails for the false cases as well as the true ones.
        read.m_showMaximumAllocation = !c.expected;
        read.m_accumulationBaseAuto = !c.expected;
        EXPECT_TRUE(read.deserialize(m_element));
        EXPECT_EQ(read.m_showMaximumAllocation, c.expected) << c.text;
        EXPECT_EQ(read.m_accumulationBaseAuto, c.expected) << c.text;
    }
}

TEST_F(ResourceGraphLayoutTest, UnitsReadInAnyCaseSingularOrPlural)
{
    struct {
        char const* text;
        schedule::BaseUnit expected;
    } const cases[] = {{"Days", schedule::Days},  {"day", schedule::Days},     {"weeks", schedule::Weeks},
                       {"WEEK", schedule::Weeks}, {"Month", schedule::Months}, {"years", schedule::Years},
                       {"Hours", schedule::Hours}};
    Layout().serialize(m_element);
    for (auto const& c : cases) {
        m_element->SetAttribute("allocation_base", c.text);
        m_element->SetAttribute("accumulation_base", c.text);
        // The units start as Weeks and Years, which differ from each other, so in each case at
        // least one field has to change. For "weeks" that is the accumulation base, which must go
        // from Years to Weeks.
        Layout read = changedSettings();
        EXPECT_TRUE(read.deserialize(m_element));
        EXPECT_EQ(read.m_allocationBase, c.expected) << c.text;
        EXPECT_EQ(read.m_accumulationBase, c.expected) << c.text;
    }

    // An unknown unit throws instead of returning false, so callers of deserialize must be ready
    // for both. The whole text has to be a unit: "Days x" fails despite its valid start.
    // allocation_base still holds "Hours" from the last case above, so only accumulation_base can
    // cause the throw.
    for (char const* text : {"fortnight", "", "3 days", "Days x"}) {
        m_element->SetAttribute("accumulation_base", text);
        Layout read;
        EXPECT_THROW(read.deserialize(m_element), boost::bad_lexical_cast) << text;
    }
}

TEST_F(ResourceGraphLayoutTest, MissingRequiredAttributeFailsAndChangesNothing)
{
    char const* const required[] = {"show_allocation_bars",      "allocation_bars_color",
                                    "show_allocation_bars_over", "allocation_bars_over",
                                    "show_maximum_allocation",   "maximum_allocation_color",
                                    "show_accumulation_curve",   "accumulation_curve_color"};
    for (char const* name : required) {
        tinyxml2::XMLElement* element = m_document.NewElement("resource_graph_layout");
        // The element holds non-default values while the Layout being read starts at its defaults,
        // so a setting copied before the missing attribute is detected would show up in the
        // comparison.
        changedSettings().serialize(element);
        element->DeleteAttribute(name);
        // Created before the read and anew for each name, so that the capture is in place when the
        // error is logged.
        LogCapture log;
        Layout read;
        EXPECT_FALSE(read.deserialize(element)) << name;
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Missing attributes in resource graph layout loading"))
            << name;
        expectSameSettings(read, Layout());
        // Frees the element now; otherwise it would stay allocated until the document is
        // destroyed.
        m_document.DeleteNode(element);
    }
}

TEST_F(ResourceGraphLayoutTest, BaseSettingsAreReadOnlyWhenAllFourArePresent)
{
    char const* const bases[] = {"allocation_base_auto", "allocation_base", "accumulation_base_auto",
                                 "accumulation_base"};
    // A file from before the base settings, and each way of having three of the four.
    std::vector<std::vector<char const*>> const removals = {
        {bases[0], bases[1], bases[2], bases[3]}, {bases[0]}, {bases[1]}, {bases[2]}, {bases[3]}};
    for (auto const& removed : removals) {
        tinyxml2::XMLElement* element = m_document.NewElement("resource_graph_layout");
        changedSettings().serialize(element);
        for (char const* name : removed)
            element->DeleteAttribute(name);
        Layout read;
        // Absent base settings are not an error, unlike the eight required attributes: the read
        // still returns true and the colours and show flags are taken from the element.
        EXPECT_TRUE(read.deserialize(element)) << removed.front();
        Layout expected = changedSettings();
        // The four base settings stand or fall together. With only allocation_base removed, the
        // element still says "Years" for accumulation_base, yet the result must be Days with both
        // auto flags on, as in a default Layout.
        expected.m_allocationBaseAuto = true;
        expected.m_allocationBase = schedule::Days;
        expected.m_accumulationBaseAuto = true;
        expected.m_accumulationBase = schedule::Days;
        expectSameSettings(read, expected);
        m_document.DeleteNode(element);
    }
}

} // namespace
