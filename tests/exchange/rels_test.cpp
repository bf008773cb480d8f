// The relationships CSV and the network dump.
#include <sstream>

#include <gtest/gtest.h>

#include "exchange/dot.h"
#include "exchange/export_rels.h"
#include "exchange/exporter.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

using schedule::BaseSpan;

// A10 -> A2 (finish to start, 3 days), A2 -> "B,1" (start to start, -2 hours); the IDs sort A2 before A10.
class SmallNetwork : public ::testing::Test {
protected:
    SmallNetwork() : m_project(exchangetest::emptyProject())
    {
        ActivityManager& am = manager();
        for (char const* id : {"A10", "A2", "B,1", "C\"3"})
            am.createActivity(Activity(id));
        link("A10", "A2", Relationship::FinishToStart, BaseSpan(3, schedule::Days));
        link("A2", "B,1", Relationship::StartToStart, BaseSpan(-2, schedule::Hours));
        link("A2", "C\"3", Relationship::FinishToFinish, BaseSpan(0, schedule::Days));
    }

    // Kept apart from the constructor because ASSERT macros return from a void function and cannot
    // stand in a constructor. A failed check leaves this call only, so the constructor would go on
    // to the next link.
    void link(char const* from, char const* to, Relationship::Type type, BaseSpan lag)
    {
        Relationship relationship(*manager().getActivityPtr(from), *manager().getActivityPtr(to), type);
        // The constructor takes only the two ends and the type, so the lag has to be set before
        // the manager gets the relationship.
        relationship.m_lag = lag;
        ASSERT_EQ(manager().createRelationship(relationship, true), 4);
    }

    ActivityManager& manager() { return *m_project->getActiveLayout()->SP()->activityManager(); }

    std::unique_ptr<ProjectManager> m_project;
    ScopedFakeExchangeUi m_fake;
    exchangetest::TempFolder m_folder;
};

TEST_F(SmallNetwork, RelationshipLinesQuotedWithTheirLagUnits)
{
    // The name has no extension; the exporter adds ".csv", as the next read shows.
    m_fake.ui->path = wxString::FromUTF8(m_folder.path("links"));
    qvlexp::Exporter exporter(m_project.get());
    ASSERT_TRUE(exporter(EXPORT_RELATIONSHIPS));
    // Rows go by the predecessor's ID, so A10's link comes last although it was made first. Only
    // fields with a comma or a quote are quoted, and a quote inside is doubled: C"3 becomes
    // "C""3".
    EXPECT_EQ(exchangetest::readFile(m_folder.path("links.csv")), "A2,\"B,1\",-2h,SS\n"
                                                                  "A2,\"C\"\"3\",0d,FF\n"
                                                                  "A10,A2,3d,FS\n");
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_EQ(m_fake.ui->boxes[0], "Exporter: Relationships exported successfully");
}

TEST_F(SmallNetwork, AFileThatCannotBeOpenedIsReported)
{
    // The folder "missing" is never made, so opening the file fails.
    m_fake.ui->path = wxString::FromUTF8(m_folder.path("missing/links.csv"));
    qvlexp::Exporter exporter(m_project.get());
    EXPECT_FALSE(exporter(EXPORT_RELATIONSHIPS));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_EQ(m_fake.ui->boxes[0], "Exporter: Could not open the specified file");
}

TEST_F(SmallNetwork, AnEmptyScheduleGivesAnEmptyFile)
{
    // A second project without activities; the fixture's network takes no part here.
    auto empty = exchangetest::emptyProject();
    m_fake.ui->path = wxString::FromUTF8(m_folder.path("none.csv"));
    qvlexp::Exporter exporter(empty.get());
    ASSERT_TRUE(exporter(EXPORT_RELATIONSHIPS));
    EXPECT_EQ(exchangetest::readFile(m_folder.path("none.csv")), "");
}

TEST_F(SmallNetwork, DotGraphWithEscapedIds)
{
    std::string const path = m_folder.path("net.gv");
    ASSERT_TRUE(qvlexp::exportDotFile(manager(), path));
    // The graph has the same order as the CSV but carries neither lag nor type. A quote is escaped
    // with a backslash here, not doubled, and no line end follows the closing brace.
    EXPECT_EQ(exchangetest::readFile(path), "digraph activities {\n"
                                            "    \"A2\" -> \"B,1\"\n"
                                            "    \"A2\" -> \"C\\\"3\"\n"
                                            "    \"A10\" -> \"A2\"\n"
                                            "}");
    EXPECT_FALSE(qvlexp::exportDotFile(manager(), m_folder.path("missing/net.gv")));
}

} // namespace
