/*
 * Checks how a column list is written to XML and read back, in its present form and in older ones.
 * The fixture's read parses a text, lets a manager that starts with the five default columns
 * deserialize it, and returns a copy. Tests then compare the resulting keys, labels, widths and
 * header settings, and look into the captured log for columns that could not be made. One test
 * supplies a project with a storepoint, because a code column in the present form needs a
 * storepoint that has the code.
 */
#include "columns/columnxml.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "columns/codecolumns.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/datecolumns.h"
#include "columns/identitycolumns.h"
#include "projectfile/quorvalversion.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

// With no file given, the printer writes to memory, and compact mode leaves out line breaks and
// indentation, which the expected strings in the tests rely on.
std::string print(tinyxml2::XMLElement const* element)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    element->Accept(&printer);
    return printer.CStr();
}

std::vector<std::string> keysOf(ColumnManager const& manager)
{
    std::vector<std::string> keys;
    for (auto const& column : manager.getColumns())
        keys.push_back(column->column->defaultLabel());
    return keys;
}

class ColumnXmlTest : public ::testing::Test {
protected:
    ColumnXmlTest() : m_layout(std::make_shared<LayoutData>("L", nullptr)) {}

    // Reads the text into a new manager of the layout.
    ColumnManager read(std::string const& xml, char const* version)
    {
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and read has one
        // to return. Parsing also clears m_document, so elements of an earlier text are gone
        // afterwards.
        EXPECT_EQ(tinyxml2::XML_SUCCESS, m_document.Parse(xml.c_str())) << xml;
        ColumnManager manager(m_layout.get());
        manager.deserialize(m_document.RootElement(), QuorvalVersion(version));
        return ColumnManager(manager, m_layout.get());
    }

    std::shared_ptr<LayoutData> m_layout;
    tinyxml2::XMLDocument m_document;
};

} // namespace

TEST_F(ColumnXmlTest, DefaultsWrittenInOrder)
{
    tinyxml2::XMLElement* layout = m_document.NewElement("layout");
    m_document.InsertEndChild(layout);
    ColumnManager const manager(m_layout.get());
    manager.serialize(layout);
    std::string const text = print(layout->FirstChildElement("columns"));
    // The text is checked up to the opening quote of the font attribute and again from after it,
    // so the font's own description is left open.
    EXPECT_EQ(0u,
              text.find("<columns background_color=\"rgb(236, 236, 236)\" font_color=\"rgb(115, 115, 115)\" "
                        "font=\""))
        << text;
    EXPECT_NE(
        std::string::npos,
        text.find("vertical_align=\"center\" horizontal_align=\"center\"><column label=\"ID\" width=\"50\" "
                  "data=\"ID\"/><column label=\"Description\" width=\"200\" data=\"Description\"/><column "
                  "label=\"Original\nDuration\" width=\"65\" data=\"Original Duration\"/><column "
                  "label=\"Start\" width=\"65\" data=\"Current Start\"/><column label=\"Finish\" "
                  "width=\"65\" data=\"Current Finish\"/></columns>"))
        << text;

    // print finishes before read parses over the document that owns layout. The root here is the
    // enclosing layout element, while other tests pass columns as the root; deserialize finds its
    // element either way.
    ColumnManager const back = read(print(layout), "4.5");
    EXPECT_EQ(keysOf(manager), keysOf(back));
    EXPECT_EQ("Original\nDuration", back.getColumns()[2]->label);
    EXPECT_EQ(manager.getFont(), back.getFont());
    EXPECT_EQ(5, back.nestPadding);
}

TEST_F(ColumnXmlTest, CodeColumnsNeedTheActiveStorepointsCode)
{
    std::string const xml =
        "<columns><column label=\"P\" width=\"80\" data=\"Activity Code Phase\"/></columns>";
    LogCapture log;
    // The layout has no project and so no storepoint to look the code up in. The key is tried as a
    // present name and then as a legacy one, with an error for each, and the defaults are gone
    // although nothing replaces them.
    ColumnManager const without = read(xml, "3.7");
    EXPECT_TRUE(without.getColumns().empty());
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Column 'Activity Code Phase' is not a valid column type."));
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR, "Column 'Activity Code Phase' is not a valid legacy column type."));

    // A layout that shows a storepoint with the code offers its column.
    struct Project : ProjectAccess {
        std::shared_ptr<Storepoint> storepoint = std::make_shared<Storepoint>("S", nullptr, false);
        std::vector<std::shared_ptr<Storepoint>> all{storepoint};
        schedule::BaseUnit baseUnit() const override { return schedule::Days; }
        wxString projectTitle() const override { return "Bridge"; }
        Storepoint* activeLayoutStorepoint() const override { return storepoint.get(); }
        std::shared_ptr<Storepoint> getNewestStorepoint() const override { return storepoint; }
        bool hasStorepoint(std::shared_ptr<Storepoint> const& s) const override { return s == storepoint; }
        std::vector<std::shared_ptr<Storepoint>> const& storepoints() const override { return all; }
        std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const&) const override
        {
            return storepoint;
        }
        boost::signals2::connection subscribeStorepointAdded(StorepointSlot const&) override { return {}; }
        boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const&) override { return {}; }
    } project;
    // The code has to exist before the text is read, and read builds on m_layout, so the new
    // layout goes there and is told to show the storepoint. Text and version stay the same as
    // before.
    project.storepoint->activityManager()->addNewCode("Phase");
    m_layout = std::make_shared<LayoutData>("L", &project);
    m_layout->setNewestAsActive();
    ColumnManager const with = read(xml, "3.7");
    ASSERT_EQ(1u, with.getColumns().size());
    EXPECT_STREQ("Activity Code Phase", with.getColumns()[0]->column->defaultLabel());
    EXPECT_EQ(80, with.getColumns()[0]->width);
}

TEST_F(ColumnXmlTest, OlderForms)
{
    // Older names and spellings are translated: Early Start becomes the current start column, ~
    // becomes a line break, 65.9 is cut to 65, and BOTTOM and middle are understood as well.
    // Nonsense is dropped, leaving two of three. The code column for Area is made without a
    // storepoint, unlike in the present form.
    ColumnManager const old =
        read("<layout><tablemanager bgcolor=\"rgb(1, 2, 3)\" valign=\"BOTTOM\" "
             "halign=\"middle\"><viewablecolumns><viewablecol listitemtype=\"Early Start\" "
             "name=\"Start~Date\" width=\"65.9\"/><viewablecol listitemtype=\"Activity Code\" "
             "activitycode=\"Area\" name=\"Area\" width=\"40\"/><viewablecol "
             "listitemtype=\"Nonsense\"/></viewablecolumns></tablemanager></layout>",
             "0.29");
    EXPECT_EQ(wxColour(1, 2, 3), old.getBackgroundColour());
    EXPECT_EQ(VAlign::Bottom, old.verticalAlignment);
    EXPECT_EQ(HAlign::Center, old.horizontalAlignment);
    ASSERT_EQ(2u, old.getColumns().size());
    EXPECT_NE(nullptr, dynamic_cast<CurrentStartColumn const*>(old.getColumns()[0]->column.get()));
    EXPECT_EQ("Start\nDate", old.getColumns()[0]->label);
    EXPECT_EQ(65, old.getColumns()[0]->width);
    EXPECT_STREQ("Activity Code Area", old.getColumns()[1]->column->defaultLabel());

    // Without column elements the list stays as it was.
    ColumnManager const kept = read("<columns font_color=\"rgb(4, 5, 6)\"/>", "4.5");
    EXPECT_EQ(5u, kept.getColumns().size());
    EXPECT_EQ(wxColour(4, 5, 6), kept.getFontColour());
}

TEST(ColumnFactories, KeywordsAndLegacyNames)
{
    // Keywords are case-sensitive: the label ID is not one, id is.
    EXPECT_FALSE(createColumnFromKeyword("ID"));
    ASSERT_TRUE(createColumnFromKeyword("id"));
    EXPECT_EQ(11, createColumnFromKeyword("id")->flags);
    EXPECT_STREQ("Late Finish Working Ordinal",
                 createColumnFromKeyword("late-finish-working-ordinal")->defaultLabel());
    EXPECT_STREQ("Blank", createColumnFromKeyword("blank")->defaultLabel());
    // A legacy name can lead to a column with another label.
    EXPECT_STREQ("At Completion Percent Complete",
                 createColumnFromLegacyString("Percent Complete", "")->defaultLabel());
    LogCapture log;
    EXPECT_FALSE(createColumnFromLegacyString("Bogus", ""));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Column 'Bogus' is not a valid legacy column type."));
}
