/*
 * Checks a tree of band entries that records which paths of code and value pairs are rolled up.
 * The tests build paths with a small helper, change a root through rollUp and unroll, and look at
 * the outcome through rolledUp, children and the XML the root serializes to. Comparing that XML
 * covers the whole tree at once, including entries that exist only as steps to a deeper one.
 */
#include "layout/rolledupvalue.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

BandPath path(std::initializer_list<std::pair<char const*, char const*>> bands)
{
    BandPath result;
    for (auto const& band : bands)
        result.emplace_back(band.first, band.second);
    return result;
}

std::string printRolled(RolledUpValue const& root)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* parent = document.NewElement("rolledup_states");
    document.InsertEndChild(parent);
    root.serialize(parent);
    // The second argument asks for compact output, without line breaks or indentation, so an
    // expected text can be one unbroken string.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    // The text lives in the printer's buffer; returning a std::string copies it before the printer
    // is destroyed.
    return printer.CStr();
}

} // namespace

TEST(RolledUpValue, RollUpAddsEntriesOnTheWay)
{
    RolledUpValue root;
    EXPECT_FALSE(root.rolledUp(path({{"Phase", "Design"}}), true));
    EXPECT_TRUE(root.rollUp(path({{"Phase", "Design"}, {"Area", "North"}}), true));
    // The longer path needed a Phase entry as a step, but that entry does not itself count as
    // rolled up.
    EXPECT_FALSE(root.rolledUp(path({{"Phase", "Design"}}), true));
    EXPECT_TRUE(root.rolledUp(path({{"Phase", "Design"}, {"Area", "North"}}), true));
    EXPECT_FALSE(root.rolledUp(path({{"Phase", "Build"}}), true));
    EXPECT_FALSE(root.rolledUp(path({{"phase", "Design"}, {"Area", "North"}}), true)) << "case counts";
    EXPECT_EQ(
        "<rolledup_states><rolledup code=\"\" value=\"\" rolledup=\"false\"><rolledup code=\"Phase\" "
        "value=\"Design\" rolledup=\"false\"><rolledup code=\"Area\" value=\"North\" rolledup=\"true\"/>"
        "</rolledup></rolledup></rolledup_states>",
        printRolled(root));
}

TEST(RolledUpValue, UnrollPrunesOnlyWhatIsNoLongerNeeded)
{
    RolledUpValue root;
    root.rollUp(path({{"Phase", "Design"}}), true);
    root.rollUp(path({{"Phase", "Design"}, {"Area", "North"}}), true);
    // Phase loses its flag but must stay, since dropping it would take the rolled up Area below it
    // along.
    root.unroll(path({{"Phase", "Design"}}), true);
    EXPECT_FALSE(root.rolledUp(path({{"Phase", "Design"}}), true));
    EXPECT_TRUE(root.rolledUp(path({{"Phase", "Design"}, {"Area", "North"}}), true));
    ASSERT_EQ(1u, root.children().size());

    // Now Phase has neither a flag nor a child, so it goes together with Area.
    root.unroll(path({{"Phase", "Design"}, {"Area", "North"}}), true);
    EXPECT_TRUE(root.children().empty());

    // Unrolling a band that is not rolled up changes nothing.
    root.rollUp(path({{"Phase", "Build"}}), true);
    std::string const before = printRolled(root);
    root.unroll(path({{"Phase", "Build"}, {"Area", "South"}}), true);
    EXPECT_EQ(before, printRolled(root));
}

TEST(RolledUpValue, EmptyPathNamesNoBand)
{
    RolledUpValue root;
    EXPECT_FALSE(root.rollUp({}, true));
    EXPECT_FALSE(root.rolledUp({}, true));
    EXPECT_FALSE(root.unroll({}, true));
    EXPECT_TRUE(root.children().empty());
}

TEST(RolledUpValue, ReadsBackWhatItWrote)
{
    RolledUpValue root;
    root.rollUp(path({{"Phase", "Design"}, {"Area", "North"}}), true);
    root.rollUp(path({{"Phase", "Build"}}), true);
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(printRolled(root).c_str()));
    RolledUpValue read;
    read.deserialize(document.RootElement()->FirstChildElement("rolledup"));
    EXPECT_EQ(printRolled(root), printRolled(read));

    ASSERT_EQ(tinyxml2::XML_SUCCESS,
              document.Parse("<r><rolledup code=\"A\" value=\"1\" rolledup=\"TRUE\"/><rolledup/></r>"));
    RolledUpValue upper;
    // The element passed in stands for the root whatever its name, here r. Upper case TRUE is read
    // as true, and the rolledup element without attributes still becomes a child, hence two
    // children.
    upper.deserialize(document.RootElement());
    EXPECT_TRUE(upper.rolledUp(path({{"A", "1"}}), true));
    EXPECT_EQ(2u, upper.children().size());
}
