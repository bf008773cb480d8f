/*
 * Exercises reading and writing the cost account tree of a storepoint, both as nested
 * cost_accounts elements that carry uuids and as the older flat list, where each entry names its
 * parent by number. A test puts accounts into the shared manager or passes XML to the fixture,
 * then compares the resulting tree, the written text, the number-to-uuid table and the captured
 * log. Trees are compared as compact text, so names, nesting and sibling order are checked at
 * once. The malformed inputs pin down which faults throw, which merely return false and which are
 * logged while the rest still loads.
 */
#include "projectfile/costaccountselement.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "projectfile/xmltext.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "tests/support/logcapture.h"

namespace {

// Prints in compact mode, without line breaks or indentation, so that the result can be compared
// with a literal character by character. Accept visits just the given node and what lies below it.
std::string printAccounts(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// Pads n to two digits, so 3 ends the text in "03" and 12 in "12". The result has the 36
// characters of a uuid for n from 0 to 99; a third digit would make the last group too long.
std::string uuidText(int n)
{
    return "00000000-0000-4000-8000-0000000000" + std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// The tree as "name(child,child)" text, for comparing shapes.
std::string shape(CostAccount const& account)
{
    std::string text = account.getName().utf8_string();
    if (account.children().empty())
        return text;
    text += "(";
    // The recursion dereferences each child and remembers no visited account, so the tree must
    // hold neither a null child nor a loop. The writer test, which builds both, compares XML
    // instead.
    for (std::size_t i = 0; i < account.children().size(); ++i)
        text += (i ? "," : "") + shape(*account.children()[i]);
    return text + ")";
}

// GoogleTest makes a new fixture object for each test, so manager, document and number table start
// fresh there, but several loads within one test share them.
class CostAccountsElementTest : public ::testing::Test {
protected:
    // The returned element belongs to m_doc and dies with the next parse. A failed parse is
    // recorded without stopping the test, because the fatal assertions can't be used in a function
    // that returns a value.
    tinyxml2::XMLElement* parse(std::string const& xml)
    {
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return m_doc.FirstChildElement();
    }

    // Passes version 4.5 for both layouts, so the tests of the flat list show that it is read
    // without an older version number.
    bool load(std::string const& storepointXml)
    {
        return loadCostAccounts(parse(storepointXml), QuorvalVersion("4.5"), *m_manager, m_legacy);
    }

    // The account is tied to whichever manager is current at the time of the call; replacing
    // m_manager later does not move it.
    std::shared_ptr<CostAccount> account(wxString const& name, int n)
    {
        return std::make_shared<CostAccount>(name, textToUuid(uuidText(n)), m_manager);
    }

    // Builds in a document of its own, leaving m_doc alone. The text has to be taken before
    // returning, as the storepoint is destroyed together with that document.
    std::string write()
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* storepoint = doc.NewElement("storepoint");
        doc.InsertEndChild(storepoint);
        constructCostAccounts(storepoint, *m_manager);
        return printAccounts(storepoint);
    }

    tinyxml2::XMLDocument m_doc;
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(schedule::Days);
    // Receives the uuid given to each account number of the flat list, for looking up accounts by
    // the old number after a load.
    LegacyCostAccountIds m_legacy;
};

TEST_F(CostAccountsElementTest, TreeRoundTripsWithItsUuidsAndOrder)
{
    auto root = account("Total Project", 1);
    auto a = account(wxString::FromUTF8("A \xc3\xa9"), 2);
    a->children().push_back(account("A1", 3));
    root->children().push_back(a);
    root->children().push_back(account("B", 4));
    m_manager->setRootCostAccount(root);

    std::string const xml = write();
    EXPECT_EQ(xml, "<storepoint><cost_accounts>"
                   "<cost_account uuid=\"" +
                       uuidText(1) +
                       "\" description=\"Total Project\">"
                       "<cost_account uuid=\"" +
                       uuidText(2) +
                       "\" description=\"A \xc3\xa9\">"
                       "<cost_account uuid=\"" +
                       uuidText(3) +
                       "\" description=\"A1\"/></cost_account>"
                       "<cost_account uuid=\"" +
                       uuidText(4) +
                       "\" description=\"B\"/>"
                       "</cost_account></cost_accounts></storepoint>");

    // A new, empty manager makes sure that the tree checked below comes from the XML and not from
    // the accounts built above.
    m_manager = std::make_shared<ActivityManager>(schedule::Days);
    ASSERT_TRUE(load(xml));
    auto const back = m_manager->getRootCostAccount();
    ASSERT_TRUE(back);
    EXPECT_EQ(shape(*back), "Total Project(A \xc3\xa9(A1),B)");
    EXPECT_EQ(uuidToText(back->children()[0]->children()[0]->getUuid()), uuidText(3));
    // The accounts read must refer to the manager they were loaded into, not to the one that was
    // written from.
    EXPECT_EQ(back->children()[1]->source().lock(), m_manager);
    // Writing the loaded tree again covers the uuids and descriptions that are not checked one by
    // one.
    EXPECT_EQ(write(), xml);
}

TEST_F(CostAccountsElementTest, WriterSavesAnAccountMetTwiceOnce)
{
    LogCapture log;
    auto root = account("Root", 1);
    auto a = account("A", 2);
    root->children().push_back(a);
    // The null child is expected to be left out with a logged error that names its parent, while
    // the rest of the tree is still saved.
    root->children().push_back(nullptr);
    a->children().push_back(root); // a loop made by a faulty edit
    m_manager->setRootCostAccount(root);
    std::string const xml = write();
    // Root and A own each other through shared pointers. Without breaking that ring neither would
    // ever be freed.
    a->children().clear();

    EXPECT_EQ(xml, "<storepoint><cost_accounts><cost_account uuid=\"" + uuidText(1) +
                       "\" description=\"Root\"><cost_account uuid=\"" + uuidText(2) +
                       "\" description=\"A\"/></cost_account></cost_accounts></storepoint>");
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Null child of cost account \"Root\" not saved"));
}

TEST_F(CostAccountsElementTest, UnreadableUuidFailsAndKeepsTheRoot)
{
    auto const before = account("Before", 9);
    // One case lacks the uuid, the other has one that can't be parsed. Both sit below a readable
    // root, so the failure arrives when part of the tree has been read already, and none of it may
    // reach the manager.
    for (char const* attributes : {"description=\"A\"", "uuid=\"123\" description=\"A\""}) {
        // Set again in each round, so that the second case doesn't depend on how the first one
        // ended.
        m_manager->setRootCostAccount(before);
        LogCapture log;
        std::string const xml = std::string("<storepoint><cost_accounts><cost_account uuid=\"") +
                                uuidText(1) + "\" description=\"R\"><cost_account " + attributes +
                                "/></cost_account></cost_accounts></storepoint>";
        EXPECT_ANY_THROW(load(xml)) << attributes;
        EXPECT_EQ(m_manager->getRootCostAccount(), before);
        EXPECT_GT(log.size(), 0u);
    }
}

TEST_F(CostAccountsElementTest, LegacyListBuildsTheTreeAndRecordsEveryNumber)
{
    // 4 is listed before its parent 3; 5 names no account and is not read.
    std::string const xml = "<storepoint><allcostaccounts>"
                            "<costaccount id=\"4\" parentid=\"3\" description=\"Four\"/>"
                            "<costaccount id=\"1\" parentid=\"-1\" description=\"One\"/>"
                            "<costaccount id=\"2\" parentid=\"1\" description=\"Two\"/>"
                            "<costaccount id=\"5\" parentid=\"99\" description=\"Five\"/>"
                            "<costaccount id=\"3\" parentid=\"1\" description=\"Three\"/>"
                            "</allcostaccounts></storepoint>";
    // An entry left from an earlier load. The expected size of 4, for accounts 1 to 4, leaves no
    // room for it: loading replaces the table instead of adding to it.
    m_legacy[77] = textToUuid(uuidText(77));
    ASSERT_TRUE(load(xml));
    auto const root = m_manager->getRootCostAccount();
    // Siblings keep the order of the list, Two before Three, and Four finds its parent although
    // that is listed last.
    EXPECT_EQ(shape(*root), "One(Two,Three(Four))");
    ASSERT_EQ(m_legacy.size(), 4u);
    EXPECT_EQ(m_legacy.at(1), root->getUuid());
    EXPECT_EQ(m_legacy.at(4), root->children()[1]->children()[0]->getUuid());

    // The flat list holds no uuids, so each load makes new ones, and reading the same text twice
    // gives the root two different identities.
    auto const firstUuid = root->getUuid();
    ASSERT_TRUE(load(xml));
    EXPECT_NE(m_manager->getRootCostAccount()->getUuid(), firstUuid);
}

// Each list would send a plain walk from parent number to child number round in circles or attach
// an account twice. The load must still succeed, keep the first way to reach an account and log
// what it dropped. In the third case the walk goes 1, 2, 3 and then meets number 2 again as C, so
// the tree ends at B.
TEST_F(CostAccountsElementTest, LegacyLoopsAndRepeatsEnd)
{
    struct Case {
        char const* entries;
        char const* tree;
    } const cases[] = {
        // An account its own parent.
        {"<costaccount id=\"1\" parentid=\"-1\" description=\"R\"/>"
         "<costaccount id=\"2\" parentid=\"1\" description=\"A\"/>"
         "<costaccount id=\"2\" parentid=\"2\" description=\"Self\"/>",
         "R(A)"},
        // A root numbered -1 is its own child.
        {"<costaccount id=\"-1\" parentid=\"-1\" description=\"R\"/>"
         "<costaccount id=\"2\" parentid=\"-1\" description=\"A\"/>",
         "R(A)"},
        // A cycle through two accounts below the root.
        {"<costaccount id=\"1\" parentid=\"-1\" description=\"R\"/>"
         "<costaccount id=\"2\" parentid=\"1\" description=\"A\"/>"
         "<costaccount id=\"3\" parentid=\"2\" description=\"B\"/>"
         "<costaccount id=\"2\" parentid=\"3\" description=\"C\"/>",
         "R(A(B))"},
        // Two accounts sharing a number share no children.
        {"<costaccount id=\"1\" parentid=\"-1\" description=\"R\"/>"
         "<costaccount id=\"2\" parentid=\"1\" description=\"A\"/>"
         "<costaccount id=\"2\" parentid=\"1\" description=\"B\"/>"
         "<costaccount id=\"3\" parentid=\"2\" description=\"C\"/>",
         "R(A(C),B)"},
    };
    for (Case const& c : cases) {
        LogCapture log;
        ASSERT_TRUE(load(std::string("<storepoint><allcostaccounts>") + c.entries +
                         "</allcostaccounts></storepoint>"))
            << c.entries;
        EXPECT_EQ(shape(*m_manager->getRootCostAccount()), c.tree) << c.entries;
        EXPECT_GT(log.size(), 0u) << c.entries;
    }
}

TEST_F(CostAccountsElementTest, LegacyNestingIsBounded)
{
    // Makes a single line of descent with depth accounts, numbered from 0 to depth - 1, each the
    // child of the one before.
    auto chain = [](int depth) {
        std::string xml =
            "<storepoint><allcostaccounts><costaccount id=\"0\" parentid=\"-1\" description=\"R\"/>";
        for (int i = 1; i < depth; ++i)
            xml += "<costaccount id=\"" + std::to_string(i) + "\" parentid=\"" + std::to_string(i - 1) +
                   "\" description=\"x\"/>";
        return xml + "</allcostaccounts></storepoint>";
    };
    ASSERT_TRUE(load(chain(64)));
    // A chain of 64 has ids 0 to 63 and just fits the bound; its 63 descendants are all the
    // accounts except the root.
    EXPECT_EQ(m_manager->getRootCostAccount()->deepChildren().size(), 63u);

    LogCapture log;
    EXPECT_THROW(load(chain(100000)), std::runtime_error);
    // With the root as level 1, id 64 is on level 65, so the error names the first account past
    // the bound, not the end of the chain.
    EXPECT_TRUE(
        log.contains(google::GLOG_ERROR, "Cost accounts nested deeper than 64 levels at \"x\" (id 64)"));
}

TEST_F(CostAccountsElementTest, LegacyNumbersAreCheckedEverywhere)
{
    struct Case {
        char const* entry;
        char const* logged;
    } const cases[] = {
        {"<costaccount id=\"x\" parentid=\"77\"/>", "Unreadable attribute id=\"x\" in <costaccount>"},
        {"<costaccount id=\"5\" parentid=\"4294967295\"/>",
         "Unreadable attribute parentid=\"4294967295\" in <costaccount>"},
        {"<costaccount id=\"5\"/>", "Missing attribute \"parentid\" in <costaccount>"},
    };
    for (Case const& c : cases) {
        LogCapture log;
        EXPECT_ANY_THROW(load(std::string("<storepoint><allcostaccounts>"
                                          "<costaccount id=\"1\" parentid=\"-1\" description=\"R\"/>") +
                              c.entry + "</allcostaccounts></storepoint>"))
            << c.entry;
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.logged)) << c.entry;
    }
}

TEST_F(CostAccountsElementTest, MissingTreeIsReportedAsAFailedStorepoint)
{
    struct Case {
        char const* body;
        bool totalProject;
    } const cases[] = {
        {"<allcostaccounts><costaccount id=\"1\" parentid=\"3\" description=\"A\"/></allcostaccounts>", true},
        {"", false},
    };
    for (Case const& c : cases) {
        // The first case leaves a root behind, which would hide that the second one sets none.
        m_manager->setRootCostAccount(nullptr);
        LogCapture log;
        EXPECT_FALSE(load(std::string("<storepoint>") + c.body + "</storepoint>")) << c.body;
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, "<cost_accounts> not loaded")) << c.body;
        auto const root = m_manager->getRootCostAccount();
        ASSERT_EQ(bool(root), c.totalProject) << c.body;
        if (root) {
            EXPECT_EQ(shape(*root), "Total Project");
        }
    }
}

TEST_F(CostAccountsElementTest, StorepointWithoutAccountsReadsBackWithout)
{
    m_manager->setRootCostAccount(nullptr);
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* storepoint = document.NewElement("storepoint");
    document.InsertEndChild(storepoint);
    ASSERT_TRUE(constructCostAccounts(storepoint, *m_manager));
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    // No root is written as an empty element, and this reads back as success. That differs from a
    // storepoint lacking the element, which the previous test expects to be reported as a failure.
    EXPECT_STREQ("<storepoint><cost_accounts/></storepoint>", printer.CStr());
    EXPECT_TRUE(load(printer.CStr()));
    EXPECT_FALSE(m_manager->getRootCostAccount());
}

} // namespace
