/*
 * Checks how activity codes, user-defined fields and their values are written as XML and read
 * back, including older spellings and malformed input. Values are tested first as bare text, then
 * as lists, then inside codes. The fields have to be in the manager's libraries before codes are
 * read, because a field's declared type decides how its data text is converted. Most tests parse
 * into the fixture's single m_doc, build or load through m_manager, and compare the printed text
 * or the objects.
 */
#include "projectfile/codeselement.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "projectfile/xmltext.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/userdefinedlibrary.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;

// The ids differ in their last digit only, so their sorted order is plainly A, B, C. Tests add
// fields out of that order to show whether a list is sorted or keeps its insertion order.
char const* const kFieldA = "00000000-0000-0000-0000-00000000000a";
char const* const kFieldB = "00000000-0000-0000-0000-00000000000b";
char const* const kFieldC = "00000000-0000-0000-0000-00000000000c";

std::string printCodes(tinyxml2::XMLNode const* node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node->Accept(&printer);
    return printer.CStr();
}

// Replaces the field's id with a known one, so that the expected XML can spell it out.
UserDefinedField field(char const* uuid, std::string const& name, UserDefinedType type)
{
    UserDefinedField made(name, type);
    made.setId(textToUuid(uuid));
    return made;
}

class CodesElementTest : public ::testing::Test {
protected:
    // Each call clears m_doc, so elements returned earlier become invalid. Anything still needed
    // from them has to be printed or copied first.
    tinyxml2::XMLElement* parse(std::string const& xml)
    {
        EXPECT_EQ(m_doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return m_doc.FirstChildElement();
    }

    tinyxml2::XMLDocument m_doc;
    QuorvalVersion const m_version{"4.5"};
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(schedule::Days);
};

// Every value goes from value to text to value and to text again. The second writing matters
// because a file that is loaded and saved unchanged should not differ.
TEST_F(CodesElementTest, ValueTextsOfEveryKindReadBackUnchanged)
{
    // Money is held in thousandths, so 2010 is 2.01, and a percent is held as a fraction, so 0.256
    // is 25.6. Numbers are written with up to 17 significant digits, enough to restore the same
    // double. The text 2.0099999999999998 lies just under 2.01 but has to come back as 2010, not
    // 2009.
    struct {
        UserDefinedValue value;
        UserDefinedType type;
        char const* text;
    } const cases[] = {
        {std::string("Wall \xc3\xa9"), UserDefinedType::Text, "Wall \xc3\xa9"},
        {pt::ptime(boost::gregorian::date(2015, 3, 2), pt::hours(8)), UserDefinedType::Date,
         "20150302T080000"},
        {schedule::BaseSpan(5, schedule::Days), UserDefinedType::Duration, "5 days"},
        {schedule::BaseSpan(-1, schedule::Hours), UserDefinedType::Duration, "-1 hour"},
        // Percent and money keep every digit: the older whole-percent and two-decimal forms lost them.
        {percent_t(0.256), UserDefinedType::Percent, "25.600000000000001"},
        {percent_t(0.5), UserDefinedType::Percent, "50"},
        {percent_t(1.0 / 3.0), UserDefinedType::Percent, "33.333333333333331"},
        {currency_t(2010), UserDefinedType::Currency, "2.0099999999999998"},
        {currency_t(-1500), UserDefinedType::Currency, "-1.5"},
        {currency_t(1), UserDefinedType::Currency, "0.001"},
        {true, UserDefinedType::Boolean, "1"},
        {false, UserDefinedType::Boolean, "0"},
        {0.1, UserDefinedType::Number, "0.10000000000000001"},
        {-2.5e-300, UserDefinedType::Number, "-2.5e-300"},
    };
    for (auto const& c : cases) {
        std::string const text = boost::apply_visitor(udf_data_string(), c.value);
        EXPECT_EQ(text, c.text);
        // The text doesn't say what kind it is: "50" could be a percent, an amount or a number, so
        // the type has to be passed in.
        UserDefinedValue const back = textToUserDefinedValue(text, c.type);
        EXPECT_TRUE(back == c.value) << text;
        // Saved again, the same bytes.
        EXPECT_EQ(boost::apply_visitor(udf_data_string(), back), text);
    }
}

TEST_F(CodesElementTest, OlderValueTextsAndMalformedOnes)
{
    // A percent sign is optional and may follow a space, a date without a time means midnight, and
    // the case of a duration's unit doesn't matter. Booleans are read as whole numbers, so "+001"
    // is 1 and true, and "-0" is 0 and false.
    struct {
        char const* text;
        UserDefinedType type;
        UserDefinedValue expected;
    } const older[] = {
        {"50%", UserDefinedType::Percent, percent_t(0.5)},
        {"26 %", UserDefinedType::Percent, percent_t(0.26)},
        {"7.50", UserDefinedType::Currency, currency_t(7500)},
        {".75", UserDefinedType::Currency, currency_t(750)},
        {"20150302", UserDefinedType::Date, pt::ptime(boost::gregorian::date(2015, 3, 2))},
        {"01", UserDefinedType::Boolean, true},
        {"+001", UserDefinedType::Boolean, true},
        {"-0", UserDefinedType::Boolean, false},
        {"3 Days", UserDefinedType::Duration, schedule::BaseSpan(3, schedule::Days)},
    };
    for (auto const& c : older)
        EXPECT_TRUE(textToUserDefinedValue(c.text, c.type) == c.expected) << c.text;

    // The whole text has to be used up, so "1x", "50%x" and "0.1x" are refused although they begin
    // well. A boolean other than 0 or 1 is an error, not true, and an empty text has no default.
    struct {
        char const* text;
        UserDefinedType type;
    } const malformed[] = {
        {"2", UserDefinedType::Boolean},
        {"-1", UserDefinedType::Boolean},
        {"", UserDefinedType::Boolean},
        {"1x", UserDefinedType::Boolean},
        {"50%x", UserDefinedType::Percent},
        {"abc", UserDefinedType::Percent},
        {"1.5.0", UserDefinedType::Currency},
        {"", UserDefinedType::Currency},
        {"20151302T000000", UserDefinedType::Date},
        {"5 fortnights", UserDefinedType::Duration},
        {"0.1x", UserDefinedType::Number},
    };
    for (auto const& c : malformed) {
        EXPECT_ANY_THROW(textToUserDefinedValue(c.text, c.type)) << c.text;
        // Only the conversion errors the file reader catches.
        try {
            // The check above accepts any exception, so the call is repeated to test the type.
            // Anything but these two leaves the test body, and gtest then reports a failure.
            textToUserDefinedValue(c.text, c.type);
        } catch (boost::bad_lexical_cast const&) {
        } catch (std::out_of_range const&) {
        }
    }
}

// Values are held in hashed order, so the writer has to sort them for the same data to give the
// same text each time.
TEST_F(CodesElementTest, ValueListsAreOrderedByFieldUuid)
{
    // Enough values that the holder's hashed order is all but sure to differ from the sorted one.
    UserDefinedData data;
    for (int i = 40; i > 0; --i) {
        // 36 characters of uuid text and the terminating zero.
        char uuid[37];
        // The unsigned product wraps at 32 bits, which scatters the ids: 1 gives 9e3779b1 and 2
        // gives 3c6ef362, so 2 sorts before 1. The multiplier is odd, so the 40 ids are all
        // different.
        std::snprintf(uuid, sizeof uuid, "%08x-0000-0000-0000-000000000000", i * 2654435761u);
        data.setUserDefinedData(textToUuid(uuid), double(i));
    }
    tinyxml2::XMLElement* list = constructUserDefinedValues(parse("<activity/>"), data);
    std::string previous;
    int count = 0;
    for (auto const* field = list->FirstChildElement("field"); field != nullptr;
         field = field->NextSiblingElement("field"), ++count) {
        std::string const uuid = field->Attribute("uuid");
        // Comparing as text is enough, because the ids have fixed width and lowercase digits. The
        // comparison is strict, so a repeated id fails too, and the empty starting text is less
        // than any id.
        EXPECT_LT(previous, uuid);
        previous = uuid;
    }
    // Without this count an empty list would pass, since the loop would check nothing.
    EXPECT_EQ(count, 40);
}

// Libraries keep the order in which fields were inserted, here B before A, unlike value lists,
// which are sorted by uuid.
TEST_F(CodesElementTest, LibrariesWriteInOrderAndReadBack)
{
    UserDefinedFieldLibrary library;
    library.insert(field(kFieldB, "Zone", UserDefinedType::Text));
    library.insert(field(kFieldA, "Rate", UserDefinedType::Currency));
    tinyxml2::XMLElement* storepoint = parse("<storepoint/>");
    // The three libraries go into separate elements of one storepoint. The codes library is empty
    // and still gets its element, so reading it back gives an empty library.
    constructUserDefined(storepoint, library);
    constructCodesUserDefined(storepoint, UserDefinedFieldLibrary());
    constructCodeValuesUserDefined(storepoint, library);
    std::string const fields =
        "<field uuid=\"00000000-0000-0000-0000-00000000000b\" name=\"Zone\" type=\"Text\"/>"
        "<field uuid=\"00000000-0000-0000-0000-00000000000a\" name=\"Rate\" type=\"Currency\"/>";
    EXPECT_EQ(printCodes(storepoint), "<storepoint><user_defined>" + fields +
                                     "</user_defined><codes_user_defined/><code_values_user_defined>" +
                                     fields + "</code_values_user_defined></storepoint>");

    EXPECT_TRUE(loadUserDefined(storepoint, m_version, *m_manager));
    EXPECT_TRUE(loadCodesUserDefined(storepoint, m_version, *m_manager));
    EXPECT_TRUE(loadCodeValuesUserDefined(storepoint, m_version, *m_manager));
    EXPECT_EQ(m_manager->getUserDefinedFieldsLibrary(), library);
    EXPECT_TRUE(m_manager->getCodesUserDefinedFieldsLibrary().empty());
    EXPECT_EQ(m_manager->getCodeValuesUserDefinedFieldsLibrary(), library);

    // Reading again merges: every field is a duplicate and is refused by name and uuid.
    LogCapture logs;
    UserDefinedFieldLibrary again = library;
    // Refused duplicates are logged and skipped, and the read still returns true. The library
    // already holds both fields, so it must come out unchanged.
    EXPECT_TRUE(loadUserDefinedLibrary(storepoint, QuorvalVersion(), again));
    EXPECT_EQ(again, library);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Could not load user defined field 'Zone' "
                                                  "(00000000-0000-0000-0000-00000000000b) of type Text"));

    // No library element: nothing changes.
    EXPECT_TRUE(loadUserDefinedLibrary(parse("<storepoint/>"), m_version, again));
    EXPECT_EQ(again, library);
}

// Names have to be unique as well as uuids. The second Zone has a new uuid but is still refused,
// and the first one stays.
TEST_F(CodesElementTest, SameNameOtherUuidIsRefusedWithItsNameUuidAndType)
{
    LogCapture logs;
    UserDefinedFieldLibrary library;
    EXPECT_TRUE(loadUserDefinedLibrary(
        parse("<s><user_defined>"
              "<field uuid='00000000-0000-0000-0000-00000000000a' name='Zone' type='Text'/>"
              "<field uuid='00000000-0000-0000-0000-00000000000b' name='Zone' type='Number'/>"
              "<field uuid='00000000-0000-0000-0000-00000000000c' name='Cost' type='Currency'/>"
              "</user_defined></s>"),
        m_version, library));
    // Zone and Cost: reading goes on after the refused field, so the one behind it isn't lost.
    EXPECT_EQ(library.size(), 2u);
    EXPECT_EQ(library.findByName("Zone")->type(), UserDefinedType::Text);
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Could not load user defined field 'Zone' "
                                                  "(00000000-0000-0000-0000-00000000000b) of type Number"));
}

// A duplicate field is only skipped, but a field that can't be understood makes the read throw.
// That covers a missing uuid, name or type, and a type name that isn't exact: "text" is refused,
// although duration units may be in any case.
TEST_F(CodesElementTest, MalformedLibraryFieldsFailTheRead)
{
    struct {
        char const* field;
    } const cases[] = {
        {"<field uuid='00000000-0000-0000-0000-00000000000a' name='X' type='Texts'/>"},
        {"<field uuid='00000000-0000-0000-0000-00000000000a' name='X' type='text'/>"},
        {"<field uuid='not-a-uuid' name='X' type='Text'/>"},
        {"<field uuid='00000000-0000-0000-0000-00000000000a' type='Text'/>"},
        {"<field name='X' type='Text'/>"},
        {"<field uuid='00000000-0000-0000-0000-00000000000a' name='X'/>"},
    };
    for (auto const& c : cases) {
        // A new library for each case, because most cases share one uuid and name and should not
        // meet as duplicates.
        UserDefinedFieldLibrary library;
        EXPECT_ANY_THROW(loadUserDefinedLibrary(
            parse(std::string("<s><user_defined>") + c.field + "</user_defined></s>"), m_version, library))
            << c.field;
    }
}

// Builds two codes, one with data on a value and one with data on the code itself, then writes,
// reads and writes again.
TEST_F(CodesElementTest, CodesWriteValuesAndUserDefinedDataButNoReservedNames)
{
    // Codes and code values have separate libraries: A can be used on a code, B and C on a value.
    // They are registered first because loadActivityCodes looks up each field's type there.
    m_manager->addCodesUserDefinedField(field(kFieldA, "Owner", UserDefinedType::Text));
    m_manager->addCodeValuesUserDefinedField(field(kFieldB, "Weight", UserDefinedType::Percent));
    m_manager->addCodeValuesUserDefinedField(field(kFieldC, "Budget", UserDefinedType::Currency));
    m_manager->addNewCode("Phase");
    m_manager->addNewValue("Phase", "Design");
    m_manager->addNewValue("Phase", "Build");
    // This is a copy, so the changes below reach the manager only through setActCode.
    ActivityCode phase = m_manager->getActCode("Phase");
    // Values that are not values of any code, slipped in by an old bug, are never written.
    phase.reorderValues({"Design", ActivityCode::s_noneString, "Build", ActivityCode::s_unassignedString});
    // C is set before B, yet B comes first in the expected text, because value data is sorted by
    // uuid.
    phase.setUserDefinedValueData("Build", textToUuid(kFieldC), currency_t(2010));
    phase.setUserDefinedValueData("Build", textToUuid(kFieldB), percent_t(0.256));
    m_manager->setActCode(phase);
    m_manager->addNewCode("Area");
    ActivityCode area = m_manager->getActCode("Area");
    area.setUserDefinedData(textToUuid(kFieldA), std::string("Ann"));
    m_manager->setActCode(area);

    tinyxml2::XMLElement* storepoint = parse("<storepoint/>");
    EXPECT_TRUE(constructActivityCodes(storepoint, *m_manager));
    // Printed now because the later parse call clears the document that storepoint belongs to.
    std::string const written = printCodes(storepoint);
    EXPECT_EQ(written, "<storepoint><activity_codes>"
                       "<code name=\"Phase\"><value name=\"Design\"/><value name=\"Build\"><user_defined>"
                       "<field uuid=\"00000000-0000-0000-0000-00000000000b\" data=\"25.600000000000001\"/>"
                       "<field uuid=\"00000000-0000-0000-0000-00000000000c\" data=\"2.0099999999999998\"/>"
                       "</user_defined></value></code>"
                       "<code name=\"Area\"><user_defined>"
                       "<field uuid=\"00000000-0000-0000-0000-00000000000a\" data=\"Ann\"/>"
                       "</user_defined></code>"
                       "</activity_codes></storepoint>");

    // Read into the same manager: the codes are replaced, and writing again gives the same bytes.
    EXPECT_TRUE(loadActivityCodes(storepoint, m_version, *m_manager));
    // Still two, not four: reading replaces the manager's codes and doesn't add to them. The check
    // stops the test if the count is wrong, since the lines below need both codes.
    ASSERT_EQ(m_manager->getActivityCodes().size(), 2u);
    ActivityCode const& read = m_manager->getActCode("Phase");
    EXPECT_EQ(read.getValues(), (std::vector<wxString>{"Design", "Build"}));
    EXPECT_TRUE(read.userDefinedValueData("Build", textToUuid(kFieldC)) ==
                UserDefinedValue(currency_t(2010)));
    EXPECT_TRUE(read.userDefinedValueData("Build", textToUuid(kFieldB)) ==
                UserDefinedValue(percent_t(0.256)));
    EXPECT_TRUE(m_manager->getActCode("Area").userDefinedData(textToUuid(kFieldA)) ==
                UserDefinedValue(std::string("Ann")));
    tinyxml2::XMLElement* again = parse("<storepoint/>");
    constructActivityCodes(again, *m_manager);
    EXPECT_EQ(printCodes(again), written);
}

// Covers the older activitycodes element and the older code attribute, which holds the code's
// name. Reserved names and an empty name are skipped as values without failing the read.
TEST_F(CodesElementTest, ReadsOlderNamesSkipsReservedValuesAndUnknownFields)
{
    // Only B is registered, so the data for ...ff has no type to be read by. It is logged and
    // skipped, and the field after it is still read.
    m_manager->addCodeValuesUserDefinedField(field(kFieldB, "Flag", UserDefinedType::Boolean));
    // Gone after the read, which the count of one below shows.
    m_manager->addNewCode("Stale");
    LogCapture logs;
    EXPECT_TRUE(loadActivityCodes(parse("<storepoint><activitycodes>"
                                        "<code code='Phase'><value name='&lt;none&gt;'/><value "
                                        "name='&lt;unassigned&gt;'/><value name=''/>"
                                        "<value name='A'><user_defined>"
                                        "<field uuid='00000000-0000-0000-0000-0000000000ff' data='x'/>"
                                        "<field uuid='00000000-0000-0000-0000-00000000000b' data='01'/>"
                                        "</user_defined></value></code>"
                                        "<code name='Phase'><value name='B'/><value name='A'/></code>"
                                        "</activitycodes></storepoint>"),
                                  m_version, *m_manager));
    ASSERT_EQ(m_manager->getActivityCodes().size(), 1u);
    ActivityCode const& phase = m_manager->getActCode("Phase");
    // Two elements name the same code and are merged: the first gives A, the second adds B, and
    // its repeated A is ignored. The order is that of first appearance.
    EXPECT_EQ(phase.getValues(), (std::vector<wxString>{"A", "B"}));
    // The data "01" is true because the field is registered as a boolean.
    EXPECT_TRUE(phase.userDefinedValueData("A", textToUuid(kFieldB)) == UserDefinedValue(true));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Could not lookup User Defined Field '00000000-0000-0000-0000-0000000000ff'"));
}

// Version 0.25 is the first that is read. The two halves use the same empty list to show that one
// version leaves the codes alone and the next clears them.
TEST_F(CodesElementTest, VersionsEmptyListsAndBadValues)
{
    m_manager->addNewCode("Stale");
    {
        LogCapture logs;
        EXPECT_FALSE(
            loadActivityCodes(parse("<s><activity_codes/></s>"), QuorvalVersion("0.24"), *m_manager));
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "<activity_codes> not loaded"));
        EXPECT_EQ(m_manager->getActivityCodes().size(), 1u);
    }
    // An empty list is a real answer, namely no codes, so it clears the manager.
    EXPECT_TRUE(loadActivityCodes(parse("<s><activity_codes/></s>"), QuorvalVersion("0.25"), *m_manager));
    EXPECT_TRUE(m_manager->getActivityCodes().empty());

    // The field has to be known for its data to be converted at all: an unknown one would only be
    // logged, and the bad dates below would go unnoticed.
    m_manager->addCodesUserDefinedField(field(kFieldA, "Due", UserDefinedType::Date));
    // Month 13 fails in the date conversion, hence out_of_range. The two reads after it lack a
    // required attribute, the field's data and the code's name, and those throw runtime_error.
    EXPECT_THROW(
        loadActivityCodes(parse("<s><activity_codes><code name='P'><user_defined>"
                                "<field uuid='00000000-0000-0000-0000-00000000000a' data='20151301'/>"
                                "</user_defined></code></activity_codes></s>"),
                          m_version, *m_manager),
        std::out_of_range);
    EXPECT_THROW(loadActivityCodes(parse("<s><activity_codes><code name='P'><user_defined>"
                                         "<field uuid='00000000-0000-0000-0000-00000000000a'/>"
                                         "</user_defined></code></activity_codes></s>"),
                                   m_version, *m_manager),
                 std::runtime_error);
    EXPECT_THROW(
        loadActivityCodes(parse("<s><activity_codes><code/></activity_codes></s>"), m_version, *m_manager),
        std::runtime_error);
}

} // namespace
